// Header and structure checks of pictures, sounds and fonts, on small files
// made here: what a whole file looks like, and each way one can be broken.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/asset_probe.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Probe : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("qm-probe-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string file(const std::string& bytes) {
    const fs::path p = dir_ / ("f" + std::to_string(n_++));
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path dir_;
  int n_ = 0;
};

// ---- Sounds -----------------------------------------------------------------------

// One MPEG-1 layer III frame, 128 kbit/s at 44.1 kHz: 417 bytes.
std::string mpegFrame(const std::string& body = "") {
  std::string f = "\xFF\xFB\x90\x44";
  f += body;
  f.resize(417, '\0');
  return f;
}
// The encoder's summary frame, stating `frames` frames after it.
std::string infoFrame(std::uint32_t frames, std::uint32_t bytes) {
  std::string b(32, '\0');   // side information of a stereo frame
  b += "Info";
  b += std::string("\0\0\0\x03", 4);   // frames and bytes present
  for (std::uint32_t v : {frames, bytes})
    for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xFF);
  return mpegFrame(b);
}
// A summary frame that states only the stream's bytes (from its own first byte).
std::string bytesOnlyInfoFrame(std::uint32_t bytes) {
  std::string b(32, '\0');
  b += "Xing";
  b += std::string("\0\0\0\x02", 4);
  for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((bytes >> s) & 0xFF);
  return mpegFrame(b);
}
std::string id3v2(std::size_t size) {
  std::string t = "ID3\x04";
  t += std::string("\0\0", 2);
  for (int s = 21; s >= 0; s -= 7) t += static_cast<char>((size >> s) & 0x7F);
  return t + std::string(size, 'x');
}
std::string oggPage(unsigned char flags, const std::string& packet) {
  std::string p = "OggS";
  p += '\0';
  p += static_cast<char>(flags);
  p += std::string(20, '\0');   // granule, serial, sequence, checksum (not checked)
  std::string segs;
  std::size_t left = packet.size();
  while (left >= 255) {
    segs += '\xFF';
    left -= 255;
  }
  segs += static_cast<char>(left);
  p += static_cast<char>(segs.size());
  return p + segs + packet;
}

TEST_F(Probe, SoundsAreWalkedFrameByFrameOrPageByPage) {
  const std::string three = mpegFrame() + mpegFrame() + mpegFrame();
  const std::string vorbisId = std::string("\x01vorbis") + std::string(23, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;   // nullptr: whole
  };
  const Case cases[] = {
      {"MPEG frames", three, nullptr},
      {"after an ID3v2 tag", id3v2(100) + three, nullptr},
      {"with an ID3v1 tag at the end", three + "TAG" + std::string(125, ' '), nullptr},
      {"a summary that agrees", infoFrame(3, 4 * 417) + three, nullptr},
      {"cut at a frame boundary", infoFrame(5, 6 * 417) + three, "cut short"},
      // The stated bytes count from the first frame, not from the start of the file.
      {"a byte count that agrees after an ID3v2 tag", id3v2(2000) + bytesOnlyInfoFrame(4 * 417) + three, nullptr},
      {"cut at a frame boundary after an ID3v2 tag", id3v2(2000) + bytesOnlyInfoFrame(4 * 417) + mpegFrame() + mpegFrame(),
       "cut short"},
      {"cut inside a frame", three.substr(0, 1000), "cut short"},
      {"rubbish after the frames", three + "rubbish!", "damaged"},
      {"rubbish", std::string(2000, '\x5A'), "not an MPEG audio or Ogg Vorbis"},
      {"empty", "", "not an MPEG audio"},
      {"Ogg Vorbis", oggPage(0x02, vorbisId) + oggPage(0, std::string(600, 'a')) + oggPage(0x04, "end"), nullptr},
      {"Ogg cut at a page boundary", oggPage(0x02, vorbisId) + oggPage(0, std::string(600, 'a')), "cut short"},
      {"Ogg cut inside a page", (oggPage(0x02, vorbisId) + oggPage(0x04, std::string(600, 'a'))).substr(0, 300),
       "cut short"},
      {"Ogg of something else", oggPage(0x06, "OpusHead" + std::string(11, '\0')), "not a Vorbis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string why = qm::checkSound(file(c.bytes));
    if (!c.problem) EXPECT_EQ(why, "");
    else EXPECT_NE(why.find(c.problem), std::string::npos) << why;
  }
}

// ---- Pictures ---------------------------------------------------------------------

TEST_F(Probe, PicturesAreAWholeChunkChainWithASaneHeader) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 21, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  const fs::path png = dir_ / "good.png";
  ASSERT_EQ(IMG_SavePNG(s, png.c_str()), 0);
  SDL_FreeSurface(s);
  const std::string good = slurp(png);
  auto withSize = [&good](std::uint32_t w, std::uint32_t h) {
    std::string b = good;
    for (int i = 0; i < 4; ++i) {
      b[16 + i] = static_cast<char>((w >> (24 - 8 * i)) & 0xFF);
      b[20 + i] = static_cast<char>((h >> (24 - 8 * i)) & 0xFF);
    }
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  const Case cases[] = {
      {"whole", good, nullptr},
      {"cut in half", good.substr(0, good.size() / 2), "cut short"},
      {"without its end chunk", good.substr(0, good.size() - 12), "cut short"},
      {"with bytes after its end", good + "tail", "after its end"},
      {"a huge size in its header", withSize(100000, 100000), "more than 8192"},
      {"a size of zero", withSize(0, 21), "size of zero"},
      {"not a PNG", "GIF89a" + good, "not a PNG"},
      {"too short to be one", good.substr(0, 20), "not a PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qm::PngHeader h;
    const std::string why = qm::checkPng(file(c.bytes), h);
    if (!c.problem) {
      EXPECT_EQ(why, "");
      EXPECT_EQ(h.width, 37);
      EXPECT_EQ(h.height, 21);
    } else {
      EXPECT_NE(why.find(c.problem), std::string::npos) << why;
    }
  }
}

// A chunk chain much longer than the few kilobytes read at a time: headers
// land on and across the boundaries of every read, and one chunk is longer
// than a whole read.
TEST_F(Probe, LongChunkChainsAreWalkedAcrossReads) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 21, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  const fs::path png = dir_ / "small.png";
  ASSERT_EQ(IMG_SavePNG(s, png.c_str()), 0);
  SDL_FreeSurface(s);
  const std::string small = slurp(png);
  auto chunk = [](const char* type, std::size_t n) {
    std::string c;
    for (int sh = 24; sh >= 0; sh -= 8) c += static_cast<char>((n >> sh) & 0xFF);
    return c + type + std::string(n, '\0') + std::string(4, '\0');   // the CRC is not checked
  };
  // Signature and IHDR (8 + 25 bytes), then private chunks of odd lengths.
  std::string head = small.substr(0, 33);
  for (std::size_t i = 0; i < 40; ++i) head += chunk("quIl", 97 + 37 * i);
  head += chunk("quIl", 20000);
  const std::string tail = small.substr(33);   // IDAT ... IEND
  const std::string whole = head + tail;
  ASSERT_GT(whole.size(), 10u * 4096);   // many reads long
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  std::string badType = whole;
  badType[33 + 8 * 1000 + 4] = '\x01';   // inside a chunk's data: harmless
  std::string badLength = whole;
  badLength[33 + 3] = '\x7F';            // the first private chunk claims 127 bytes more
  const Case cases[] = {
      {"whole", whole, nullptr},
      {"a byte changed inside a chunk's data", badType, nullptr},
      {"a length that lands inside the next chunk", badLength, "damaged"},
      {"cut before its end chunk", whole.substr(0, whole.size() - 12), "cut short"},
      {"cut inside the long chunk", head.substr(0, head.size() - 5000), "cut short"},
      {"with bytes after its end", whole + "more", "after its end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qm::PngHeader h;
    const std::string why = qm::checkPng(file(c.bytes), h);
    if (!c.problem) EXPECT_EQ(why, "");
    else EXPECT_NE(why.find(c.problem), std::string::npos) << why;
  }
}

// ---- Fonts ------------------------------------------------------------------------

TEST_F(Probe, FontsHaveTheirTablesInsideTheFileAndOpen) {
  const std::string real = slurp(fs::path(QM_SOURCE_RES) / "inner-sanctum.regular.ttf");
  ASSERT_FALSE(real.empty());
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  const Case cases[] = {
      {"whole", real, nullptr},
      {"cut in half", real.substr(0, real.size() / 2), "cut short"},
      {"cut inside its table directory", real.substr(0, 40), "cut short"},
      {"rubbish", std::string(4000, 'q'), "not a TrueType or OpenType font"},
      {"a picture", "\x89PNG\r\n\x1a\n" + std::string(100, '\0'), "not a TrueType"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string why = qm::checkFont(file(c.bytes));
    if (!c.problem) EXPECT_EQ(why, "");
    else EXPECT_NE(why.find(c.problem), std::string::npos) << why;
  }
}

}  // namespace
