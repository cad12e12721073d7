// Pictures: sizes from PNG headers, decoding at first draw only, and the
// cache that keeps decoded pictures across scene changes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/engine.h"
#include "engine/texture.h"
#include "tests/engine/core_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

void savePng(const std::string& path, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& b) {
  std::ofstream(path, std::ios::binary) << b;
}

TEST(PngSize, ComesFromTheHeaderAndRefusesWhatIsNotAPng) {
  const fs::path dir = fs::temp_directory_path() / ("qm_png_size_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string good = (dir / "good.png").string();
  savePng(good, 300, 7);
  const std::string png = bytesOf(good);
  struct Case {
    const char* what;
    std::string bytes;   // empty: the file is not there at all
    bool ok;
    int w, h;
  };
  std::string zeroWidth = png;
  zeroWidth.replace(16, 4, std::string(4, '\0'));
  std::string huge = png;
  huge[16] = static_cast<char>(0x80);   // width 2^31 and more
  std::string otherChunk = png;
  otherChunk.replace(12, 4, "gAMA");
  std::string badSignature = png;
  badSignature[1] = 'Q';
  const Case cases[] = {
      {"a whole PNG", png, true, 300, 7},
      {"only the signature and IHDR", png.substr(0, 24), true, 300, 7},
      {"cut inside the IHDR", png.substr(0, 20), false, 0, 0},
      {"empty file", std::string(), false, 0, 0},
      {"zero width", zeroWidth, false, 0, 0},
      {"width beyond 2^31 - 1", huge, false, 0, 0},
      {"first chunk is not IHDR", otherChunk, false, 0, 0},
      {"wrong signature", badSignature, false, 0, 0},
      {"text", "not a picture at all, just words", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string p = (dir / "case.png").string();
    writeBytes(p, c.bytes);
    int w = -1, h = -1;
    EXPECT_EQ(readPngSize(p, w, h), c.ok);
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
  int w = 0, h = 0;
  EXPECT_FALSE(readPngSize((dir / "absent.png").string(), w, h));
  fs::remove_all(dir);
}

class TextureCacheTest : public qmtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fs::create_directories(res("gfx"));
    savePng(res("gfx/sheet.png"), 64, 32);
    savePng(res("gfx/other.png"), 16, 16);
    savePng(res("gfx/third.png"), 8, 8);
  }
  // A scene that loads `pictures` as sheets when it is built.
  void addScene(const std::string& name, std::vector<std::string> pictures) {
    eng->scenes().registerScene(name, [pictures] {
      struct S : Scene {
        std::vector<std::string> pics;
        std::vector<std::shared_ptr<ImageSheet>> sheets;
        void create() override {
          for (const auto& p : pics) {
            SheetLayout l;
            l.frameWidth = 16;
            l.frameHeight = 16;
            l.numFrames = 1;
            sheets.push_back(ImageSheet::load(p, l));
          }
        }
      };
      auto s = std::make_unique<S>();
      s->pics = pictures;
      return s;
    });
  }
  void go(const std::string& scene, bool removePrevious = true) {
    const std::string prev = eng->scenes().currentName();
    eng->scenes().gotoScene(scene, Effect::None, 0);
    steps(1);
    if (removePrevious && !prev.empty()) eng->scenes().removeScene(prev);
  }
};

// A sheet's size check reads the header only: building a scene decodes
// nothing, drawing decodes once, and "Texture Memory Used" follows what is
// resident.
TEST_F(TextureCacheTest, SizeChecksDecodeNothingAndDrawingDecodesOnce) {
  start();
  SheetLayout l;
  l.frameWidth = 32;
  l.frameHeight = 32;
  l.numFrames = 2;
  l.sheetContentWidth = 64;
  l.sheetContentHeight = 32;
  const std::size_t base = textureMemoryBytes();   // what other tests left resident
  takeEvents();
  auto sheet = ImageSheet::load("gfx/sheet.png", l);
  EXPECT_TRUE(takeEvents().console.empty());
  EXPECT_FALSE(sheet->texture()->decoded());
  EXPECT_EQ(textureMemoryBytes(), base) << "nothing is resident before it is drawn";
  EXPECT_EQ(eng->textureBytes(), 64u * 32 * 4) << "the reported figure counts it from load";
  l.sheetContentWidth = 70;
  ImageSheet::load("gfx/sheet.png", l);
  EXPECT_EQ(takeEvents().console.size(), 1u) << "a wrong size is still found from the header";
  EXPECT_FALSE(sheet->texture()->decoded());

  ASSERT_NE(sheet->texture()->surface(), nullptr);
  EXPECT_TRUE(sheet->texture()->decoded());
  EXPECT_EQ(textureMemoryBytes(), base + 64u * 32 * 4);
  EXPECT_EQ(eng->textureBytes(), 64u * 32 * 4) << "decoding changes nothing in it";
  EXPECT_EQ(loadTexture("gfx/sheet.png"), sheet->texture()) << "one picture per path";
}

// Pictures stay decoded while the scenes that use them come and go, up to
// two scenes back; older ones nobody holds are let go, and the memory
// figure drops with them.
TEST_F(TextureCacheTest, DecodedPicturesOutliveTheirSceneForTwoSceneChanges) {
  start();
  const std::size_t base = textureMemoryBytes();   // what other tests left resident
  addScene("bridge", {"gfx/sheet.png"});
  addScene("cave", {"gfx/other.png"});
  addScene("menu", {"gfx/third.png"});
  go("bridge");
  Texture* bridgePic = loadTexture("gfx/sheet.png").get();
  bridgePic->surface();   // drawn once
  const std::size_t bridgeBytes = 64u * 32 * 4;
  go("cave");
  loadTexture("gfx/other.png")->surface();
  go("bridge");   // back again: the same decoded picture, not a new decode
  EXPECT_EQ(loadTexture("gfx/sheet.png").get(), bridgePic);
  EXPECT_TRUE(bridgePic->decoded());
  go("cave");
  go("menu");
  EXPECT_EQ(textureMemoryBytes(), base + bridgeBytes + 16u * 16 * 4) << "bridge and cave pictures kept";
  go("cave");
  go("menu");   // the bridge was last used three scenes ago and nobody holds it
  EXPECT_EQ(textureMemoryBytes(), base + 16u * 16 * 4) << "only what cave and menu use stays";

  // A picture something still holds is never dropped.
  auto held = loadTexture("gfx/sheet.png");
  held->surface();
  go("cave");
  go("menu");
  go("cave");
  EXPECT_EQ(loadTexture("gfx/sheet.png"), held);
  EXPECT_TRUE(held->decoded());
}


// The reported figure ("Texture Memory Used") follows what the scenes have
// loaded and nothing else: the same sequence of scene changes gives the same
// figures whether nothing is drawn (headless), everything is drawn at once,
// pictures are decoded ahead on their thread (one of them never shown), or
// uploaded to a renderer that then holds the only copy (the window).
TEST_F(TextureCacheTest, ReportedFigureDependsOnWhatScenesLoadedNotOnDrawingOrDecodingAhead) {
  savePng(res("gfx/fourth.png"), 32, 32);   // decoded ahead, never asked for by a scene
  struct Mode {
    const char* what;
    bool draw, ahead, upload;
  };
  const Mode modes[] = {
      {"nothing drawn", false, false, false},
      {"drawn as soon as loaded", true, false, false},
      {"decoded ahead", false, true, false},
      {"decoded ahead, uploaded, own pixels freed", true, true, true},
  };
  const char* sceneOrder[] = {"bridge", "cave", "bridge", "cave", "menu", "cave", "menu", "bridge"};
  // bridge 64x32, cave 16x16, menu 8x8, RGBA; a picture goes once no scene
  // of the last two asked for it (here the bridge's, at the second "cave"
  // after "menu"), and comes back when asked for again.
  const std::size_t B = 64 * 32 * 4, C = 16 * 16 * 4, M = 8 * 8 * 4;
  const std::size_t expected[] = {B, B + C, B + C, B + C, B + C + M, C + M, C + M, B + C + M};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.what);
    eng.reset();
    start();
    addScene("bridge", {"gfx/sheet.png"});
    addScene("cave", {"gfx/other.png"});
    addScene("menu", {"gfx/third.png"});
    const std::map<std::string, std::string> pictureOf = {
        {"bridge", "gfx/sheet.png"}, {"cave", "gfx/other.png"}, {"menu", "gfx/third.png"}};
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = m.upload ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (m.upload) {
      ASSERT_NE(r, nullptr) << SDL_GetError();
      keepPixelsAfterUpload(false);
    }
    if (m.ahead) prefetchTextures({"gfx/sheet.png", "gfx/other.png", "gfx/third.png", "gfx/fourth.png"});
    EXPECT_EQ(eng->textureBytes(), 0u) << "no scene has asked for anything yet";
    for (std::size_t i = 0; i < std::size(sceneOrder); ++i) {
      go(sceneOrder[i]);
      if (m.draw) {
        Texture* t = loadTexture(pictureOf.at(sceneOrder[i])).get();
        if (r) ASSERT_NE(t->sdlTexture(r), nullptr);
        else ASSERT_NE(t->surface(), nullptr);
      }
      EXPECT_EQ(eng->textureBytes(), expected[i]) << "after scene " << i << ", " << sceneOrder[i];
    }
    if (r) {
      dropRendererTextures(r);
      SDL_DestroyRenderer(r);
      keepPixelsAfterUpload(false);   // the default again
    }
    SDL_FreeSurface(target);
  }
}
}  // namespace
}  // namespace qm

namespace qm {
namespace {

// Pictures decoded ahead on their own thread are the same pictures a draw
// would decode (a draw that comes first simply decodes it itself), they
// stay through any number of scene changes, and a missing one is still
// reported once, at its first use, and drawn as the placeholder.
TEST_F(TextureCacheTest, PicturesDecodedAheadAreTheOnesDrawnAndStayForTheRun) {
  start();
  addScene("a", {});
  addScene("b", {});
  takeEvents();
  prefetchTextures({"gfx/sheet.png", "gfx/other.png", "gfx/absent.png"});
  auto sheet = loadTexture("gfx/sheet.png");
  SDL_Surface* s = sheet->surface();   // whether the thread got there first or not
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 64);
  EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA32);
  EXPECT_FALSE(sheet->missing());
  for (int i = 0; i < 3; ++i) {
    go("a");
    go("b");
  }
  EXPECT_EQ(loadTexture("gfx/sheet.png"), sheet) << "kept for the run";
  EXPECT_EQ(loadTexture("gfx/other.png")->width(), 16);
  EXPECT_TRUE(loadTexture("gfx/other.png")->surface());
  EXPECT_TRUE(takeEvents().console.empty());
  auto absent = loadTexture("gfx/absent.png");
  EXPECT_TRUE(absent->missing());
  EXPECT_EQ(absent->width(), 16) << "the placeholder";
  const auto lines = takeEvents().console;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("gfx/absent.png"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace qm
