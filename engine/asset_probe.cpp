// Header and structure checks of pictures, sounds and fonts (no decoding),
// and the report of an asset that fails when it is first decoded.
#include "engine/asset_probe.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "engine/log.h"

namespace qm {

namespace {

// A run of bytes in memory, with just what the walks below use.
struct Bytes {
  const unsigned char* p = nullptr;
  std::size_t n = 0;
  std::size_t size() const { return n; }
  const unsigned char* data() const { return p; }
  const unsigned char& operator[](std::size_t i) const { return p[i]; }
};

std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t be16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::string cutAt(const char* what, long at) { return std::string(what) + " at byte " + std::to_string(at); }

// ---- MPEG audio ---------------------------------------------------------------------

// The length in bytes of the MPEG audio frame whose header is at `h`; 0 when
// `h` is not a valid header; -1 for a valid free-format header (no length).
long mpegFrameLength(const unsigned char* h) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
  const int version = (h[1] >> 3) & 3;   // 0: 2.5, 1: reserved, 2: 2, 3: 1
  const int layer = (h[1] >> 1) & 3;     // 1: III, 2: II, 3: I
  const int bitrateIdx = h[2] >> 4, rateIdx = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
  if (version == 1 || layer == 0 || bitrateIdx == 15 || rateIdx == 3) return 0;
  if ((h[3] & 3) == 2) return 0;   // reserved emphasis
  if (bitrateIdx == 0) return -1;
  static constexpr int kV1[3][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},   // I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},      // II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};      // III
  static constexpr int kV2[2][15] = {
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};         // II, III
  static constexpr int kRates[3] = {44100, 48000, 32000};
  const bool v1 = version == 3;
  const int rate = kRates[rateIdx] >> (v1 ? 0 : version == 2 ? 1 : 2);
  const int layerNo = 4 - layer;   // 1, 2 or 3
  const long kbps = v1 ? kV1[layerNo - 1][bitrateIdx] : kV2[layerNo == 1 ? 0 : 1][bitrateIdx];
  const long bps = kbps * 1000;
  if (layerNo == 1) return (12 * bps / rate + padding) * 4;
  if (layerNo == 3 && !v1) return 72 * bps / rate + padding;
  return 144 * bps / rate + padding;
}

bool trailingTag(const Bytes& d, std::size_t pos) {
  const std::size_t left = d.size() - pos;
  auto at = [&](const char* s) { return left >= std::strlen(s) && std::memcmp(&d[pos], s, std::strlen(s)) == 0; };
  return (left == 128 && at("TAG")) || at("APETAGEX") || at("LYRICSBEGIN");
}

std::string checkMpeg(const Bytes& d) {
  std::size_t pos = 0;
  if (d.size() >= 10 && std::memcmp(d.data(), "ID3", 3) == 0) {
    // ID3v2: a 10-byte header with a synch-safe size, and an optional footer.
    const std::size_t size = (std::size_t{d[6]} & 0x7F) << 21 | (std::size_t{d[7]} & 0x7F) << 14 |
                             (std::size_t{d[8]} & 0x7F) << 7 | (std::size_t{d[9]} & 0x7F);
    pos = 10 + size + ((d[5] & 0x10) ? 10 : 0);
    if (pos > d.size()) return "is cut short inside its ID3 tag";
    // Some tools pad the tag with zeros past its stated size.
    while (pos < d.size() && d[pos] == 0 && pos < 10 + size + 4096) ++pos;
  }
  if (d.size() - pos < 4 || mpegFrameLength(&d[pos]) == 0) return "is not an MPEG audio or Ogg Vorbis sound";
  // An encoder's summary frame ("Xing" or "Info" after the side information)
  // states the frames that follow it and the stream's bytes: a stream cut
  // at a frame boundary still looks whole frame by frame.
  const std::size_t start = pos;
  long statedFrames = -1, statedBytes = -1;
  {
    const long first = mpegFrameLength(&d[pos]);
    const std::size_t end = first > 0 ? std::min(d.size(), pos + static_cast<std::size_t>(first)) : pos;
    for (std::size_t i = pos + 4; i + 16 <= end && i < pos + 48; ++i) {
      if (std::memcmp(&d[i], "Xing", 4) != 0 && std::memcmp(&d[i], "Info", 4) != 0) continue;
      const std::uint32_t flags = be32(&d[i + 4]);
      std::size_t at = i + 8;
      if (flags & 1) { statedFrames = be32(&d[at]) + 1L; at += 4; }   // + the summary frame
      if ((flags & 2) && at + 4 <= end) statedBytes = be32(&d[at]);
      break;
    }
  }
  int frames = 0;
  while (pos < d.size()) {
    if (d.size() - pos < 4) return cutAt("is cut short", static_cast<long>(pos));
    const long len = mpegFrameLength(&d[pos]);
    if (len < 0) return {};   // free format: no lengths to follow
    if (len == 0 || len < 4) {
      if (frames > 0 && trailingTag(d, pos)) break;
      return cutAt("is damaged", static_cast<long>(pos));
    }
    if (pos + static_cast<std::size_t>(len) > d.size()) return cutAt("is cut short", static_cast<long>(pos));
    pos += static_cast<std::size_t>(len);
    ++frames;
  }
  if (statedFrames > 0 && frames < statedFrames)
    return "is cut short (" + std::to_string(frames) + " of its " + std::to_string(statedFrames) + " frames)";
  // The stated byte count runs from the first frame; a trailing tag may follow it.
  const long streamBytes = static_cast<long>(d.size() - start);
  if (statedBytes > 0 && streamBytes < statedBytes)
    return "is cut short (" + std::to_string(streamBytes) + " of its " + std::to_string(statedBytes) + " bytes)";
  return {};
}

// ---- Ogg ------------------------------------------------------------------------------

std::string checkOgg(const Bytes& d) {
  std::size_t pos = 0;
  int pages = 0;
  unsigned char lastFlags = 0;
  while (pos < d.size()) {
    if (d.size() - pos < 27) return cutAt("is cut short", static_cast<long>(pos));
    const unsigned char* p = &d[pos];
    if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return cutAt("is damaged", static_cast<long>(pos));
    const std::size_t segs = p[26];
    if (d.size() - pos < 27 + segs) return cutAt("is cut short", static_cast<long>(pos));
    std::size_t body = 0;
    for (std::size_t i = 0; i < segs; ++i) body += p[27 + i];
    const std::size_t len = 27 + segs + body;
    if (pos + len > d.size()) return cutAt("is cut short", static_cast<long>(pos));
    if (pages == 0) {
      const unsigned char* packet = p + 27 + segs;
      if (!(p[5] & 0x02) || body < 7 || std::memcmp(packet, "\x01vorbis", 7) != 0)
        return "is an Ogg file but not a Vorbis sound";
    }
    lastFlags = p[5];
    pos += len;
    ++pages;
  }
  if (!(lastFlags & 0x04)) return "is cut short (its last Ogg page does not end the stream)";
  return {};
}

}  // namespace

namespace {
std::string readPngHeaderFrom(ProbeFile& f, PngHeader& out) {
  unsigned char h[33];
  if (!f.readAt(0, h, sizeof h)) return "is not a PNG picture (too short)";
  if (std::memcmp(h, kPngSignature, 8) != 0) return "is not a PNG picture";
  if (be32(h + 8) != 13 || std::memcmp(h + 12, "IHDR", 4) != 0) return "is not a PNG picture (no IHDR first)";
  const std::uint32_t w = be32(h + 16), ht = be32(h + 20);
  const int depth = h[24], colour = h[25];
  if (w == 0 || ht == 0) return "has a picture size of zero";
  if (w > static_cast<std::uint32_t>(kMaxPictureSide) || ht > static_cast<std::uint32_t>(kMaxPictureSide))
    return "claims a size of " + std::to_string(w) + " x " + std::to_string(ht) + " (more than " +
           std::to_string(kMaxPictureSide) + " on a side)";
  const bool depthOk = (colour == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
                       (colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
                       ((colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16));
  if (!depthOk || h[26] != 0 || h[27] != 0 || h[28] > 1) return "has a damaged PNG header";
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(ht);
  return {};
}
}  // namespace

ProbeFile::ProbeFile(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)), error_(fd_ < 0 ? errno : 0) {
  opened();
}

ProbeFile::ProbeFile(int dirFd, const std::string& name)
    : fd_(::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)), error_(fd_ < 0 ? errno : 0) {
  opened();
}

void ProbeFile::opened() {
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
    size_ = static_cast<long>(st.st_size);
    regular_ = S_ISREG(st.st_mode);
  }
}

ProbeFile::~ProbeFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ProbeFile::readAt(long offset, unsigned char* buf, std::size_t n) {
  if (fd_ < 0 || offset < 0) return false;
  auto direct = [this](long at, unsigned char* to, std::size_t want, std::size_t need) {
    std::size_t got = 0;
    while (got < need) {
      const ssize_t r = ::pread(fd_, to + got, want - got, at + static_cast<long>(got));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) readFailed_ = true;
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    return got;
  };
  if (win_ && offset >= winStart_ && offset + static_cast<long>(n) <= winStart_ + static_cast<long>(winLen_)) {
    std::memcpy(buf, win_.get() + (offset - winStart_), n);
    return true;
  }
  if (n > kWindow) return direct(offset, buf, n, n) == n;
  if (!win_) win_ = std::make_unique<unsigned char[]>(kWindow);
  winStart_ = offset;
  winLen_ = direct(offset, win_.get(), kWindow, n);
  if (winLen_ < n) return false;
  std::memcpy(buf, win_.get(), n);
  return true;
}

std::string readPngHeader(const std::string& path, PngHeader& out) {
  ProbeFile f(path);
  if (!f.isOpen()) return "cannot be opened";
  return readPngHeaderFrom(f, out);
}

std::string checkPng(const std::string& path, PngHeader& out) {
  ProbeFile f(path);
  if (!f.isOpen()) return "cannot be opened";
  return checkPng(f, out);
}

std::string checkPng(ProbeFile& f, PngHeader& out) {
  if (std::string why = readPngHeaderFrom(f, out); !why.empty()) return why;
  const long size = f.size();
  if (size < 0) return "cannot be read";
  // Walk the chunks by their lengths: 4 length, 4 type, data, 4 CRC.
  long pos = 8;
  bool data = false;
  for (;;) {
    unsigned char c[8];
    if (pos + 12 > size || !f.readAt(pos, c, 8)) return cutAt("is cut short", pos);
    const std::uint32_t len = be32(c);
    for (int i = 4; i < 8; ++i)
      if (!((c[i] >= 'A' && c[i] <= 'Z') || (c[i] >= 'a' && c[i] <= 'z'))) return cutAt("is damaged", pos);
    if (len > 0x7FFFFFFFu || pos + 12 + static_cast<long>(len) > size) return cutAt("is cut short", pos);
    if (std::memcmp(c + 4, "IDAT", 4) == 0) data = true;
    pos += 12 + static_cast<long>(len);
    if (std::memcmp(c + 4, "IEND", 4) == 0) break;
  }
  if (!data) return "holds no picture data";
  if (pos != size) return "has " + std::to_string(size - pos) + " bytes after its end";
  return {};
}

std::string checkSound(const std::string& path) {
  ProbeFile f(path);
  if (!f.isOpen()) return "cannot be opened";
  return checkSound(f);
}

std::string checkSound(ProbeFile& f) {
  const long size = f.size();
  if (size < 0) return "cannot be read";
  if (size > (64L << 20)) return "is larger than 64 MiB";
  // The walk visits every frame or page header of the stream. A large file
  // is mapped rather than read: nothing is copied, and only the pages the
  // walk touches are brought in. A small one (most effects) costs one read.
  // (Where a file cannot be mapped it is read whole.)
  Bytes d;
  std::unique_ptr<unsigned char[]> copy;
  void* mapped = MAP_FAILED;
#ifndef __EMSCRIPTEN__
  constexpr long kMapFrom = 64 * 1024;
  if (size >= kMapFrom && f.isRegular())
    mapped = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, f.fd(), 0);
#endif
  if (mapped != MAP_FAILED) {
    d = {static_cast<const unsigned char*>(mapped), static_cast<std::size_t>(size)};
  } else if (size > 0) {
    copy.reset(new unsigned char[static_cast<std::size_t>(size)]);   // no need to zero what is read over
    if (!f.readAt(0, copy.get(), static_cast<std::size_t>(size))) return "cannot be read";
    d = {copy.get(), static_cast<std::size_t>(size)};
  }
  const std::string why =
      d.size() >= 4 && std::memcmp(d.data(), "OggS", 4) == 0 ? checkOgg(d) : checkMpeg(d);
  if (mapped != MAP_FAILED) ::munmap(mapped, static_cast<std::size_t>(size));
  return why;
}

std::string checkFont(const std::string& path) {
  ProbeFile f(path);
  if (!f.isOpen()) return "cannot be opened";
  return checkFont(f);
}

std::string checkFont(ProbeFile& f) {
  const long size = f.size();
  if (size > (64L << 20)) return "is larger than 64 MiB";
  // Read whole once: the directory is checked from it and the font opened
  // from it (opened from the file, FreeType's small reads are each a seek).
  std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size < 12 || !f.readAt(0, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()))
    return "is not a font";
  const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::uint32_t tag = be32(h);
  if (tag == 0x74746366u) {   // 'ttcf': a collection; the open below judges it
  } else {
    if (tag != 0x00010000u && tag != 0x4F54544Fu /* OTTO */ && tag != 0x74727565u /* true */)
      return "is not a TrueType or OpenType font";
    const int n = be16(h + 4);
    if (n < 4 || n > 200) return "has a damaged font table directory";
    if (12 + static_cast<long>(n) * 16 > size) return "is cut short inside its table directory";
    std::set<std::string> names;
    for (int i = 0; i < n; ++i) {
      const unsigned char* e = h + 12 + static_cast<std::size_t>(i) * 16;
      const std::uint32_t off = be32(e + 8), len = be32(e + 12);
      const std::string name(reinterpret_cast<const char*>(e), 4);
      if (static_cast<long long>(off) + len > size) return "is cut short (its " + name + " table runs past the end)";
      names.insert(name);
    }
    for (const char* need : {"cmap", "head", "hhea", "hmtx", "maxp"})
      if (!names.count(need)) return std::string("has no ") + need + " table";
  }
  const bool wasInit = TTF_WasInit() > 0;
  if (!wasInit && TTF_Init() != 0) return {};   // no font engine to ask: the header will do
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, 12) : nullptr;
  std::string why;
  if (!font) why = std::string("cannot be opened as a font: ") + TTF_GetError();
  else TTF_CloseFont(font);
  if (!wasInit) TTF_Quit();
  return why;
}

namespace {
AssetFailureHandler g_assetFailure = nullptr;
}  // namespace

void setAssetFailureHandler(AssetFailureHandler h) { g_assetFailure = h; }

void reportAssetFailure(const std::string& path, const std::string& why) {
  if (g_assetFailure) g_assetFailure(path, why);
}

}  // namespace qm
