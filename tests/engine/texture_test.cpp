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

// The cache keeps what the current scene and the one expected next use: a
// level going back and forth between two scenes decodes each picture once,
// a picture neither of them uses goes, and one something holds never goes.
TEST_F(TextureCacheTest, KeepsWhatTheCurrentAndTheExpectedSceneUse) {
  start();
  const std::size_t base = textureMemoryBytes();   // what other tests left resident
  addScene("bridge", {"gfx/sheet.png"});
  addScene("cave", {"gfx/other.png"});
  addScene("menu", {"gfx/third.png"});
  const std::size_t B = 64u * 32 * 4, C = 16u * 16 * 4;
  go("bridge");
  Texture* bridgePic = loadTexture("gfx/sheet.png").get();
  bridgePic->surface();   // drawn once
  expectPictures({"gfx/other.png"});
  go("cave");
  Texture* cavePic = loadTexture("gfx/other.png").get();
  cavePic->surface();
  expectPictures({"gfx/sheet.png"});   // back to the bridge next
  go("bridge");   // the same decoded picture, not a new decode
  EXPECT_EQ(loadTexture("gfx/sheet.png").get(), bridgePic);
  EXPECT_TRUE(bridgePic->decoded());
  expectPictures({"gfx/other.png"});
  go("cave");
  EXPECT_EQ(loadTexture("gfx/other.png").get(), cavePic);
  EXPECT_TRUE(cavePic->decoded());
  EXPECT_EQ(textureMemoryBytes(), base + B + C) << "bridge and cave pictures kept";
  EXPECT_EQ(eng->textureBytes(), B + C);
  expectPictures({"gfx/third.png"});   // the menu next: the bridge's picture goes
  EXPECT_EQ(textureMemoryBytes(), base + C);
  EXPECT_EQ(eng->textureBytes(), C + 8u * 8 * 4) << "the expected picture counts before it is shown";
  go("menu");
  expectPictures({});
  go("cave");
  EXPECT_EQ(eng->textureBytes(), C + 8u * 8 * 4) << "what the scene being left asked for stays a scene longer";
  go("bridge");
  EXPECT_EQ(eng->textureBytes(), B + C);

  // A picture something still holds is never dropped.
  auto held = loadTexture("gfx/third.png");
  held->surface();
  for (const char* s : {"cave", "bridge", "cave"}) {
    go(s);
    expectPictures({});
  }
  EXPECT_EQ(loadTexture("gfx/third.png"), held);
  EXPECT_TRUE(held->decoded());
}

// The reported figure ("Texture Memory Used") follows what the scenes have
// loaded and expect and nothing else: the same sequence of scene changes
// gives the same figures whether nothing is drawn (headless), everything is
// drawn at once, pictures are decoded ahead on their thread, or decoded
// ahead and uploaded a band at a time to a renderer that then holds the
// only copy (the window).
TEST_F(TextureCacheTest, ReportedFigureDependsOnWhatScenesLoadedNotOnDrawingOrDecodingAhead) {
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
  const std::map<std::string, std::string> pictureOf = {
      {"bridge", "gfx/sheet.png"}, {"cave", "gfx/other.png"}, {"menu", "gfx/third.png"}};
  // bridge 64x32, cave 16x16, menu 8x8, RGBA. Each scene expects the next
  // one's picture (the last expects nothing); a picture goes once nothing
  // holds or expects it and the scene that asked for it has been left.
  const std::size_t B = 64 * 32 * 4, C = 16 * 16 * 4, M = 8 * 8 * 4;
  const std::size_t expected[] = {B + C, B + C, B + C, C + M, C + M, C + M, B + M, B};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.what);
    eng.reset();
    start();
    addScene("bridge", {"gfx/sheet.png"});
    addScene("cave", {"gfx/other.png"});
    addScene("menu", {"gfx/third.png"});
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = m.upload ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (m.upload) {
      ASSERT_NE(r, nullptr) << SDL_GetError();
      keepPixelsAfterUpload(false);
    }
    setDecodeAhead(m.ahead);
    EXPECT_EQ(eng->textureBytes(), 0u) << "no scene has asked for anything yet";
    for (std::size_t i = 0; i < std::size(sceneOrder); ++i) {
      go(sceneOrder[i]);
      expectPictures(i + 1 < std::size(sceneOrder) ? std::vector<std::string>{pictureOf.at(sceneOrder[i + 1])}
                                                   : std::vector<std::string>{});
      if (m.draw) {
        if (r)
          for (int k = 0; k < 50; ++k) uploadAhead(r, 1000);   // a few rows a call
        Texture* t = loadTexture(pictureOf.at(sceneOrder[i])).get();
        if (r) ASSERT_NE(t->sdlTexture(r), nullptr);
        else ASSERT_NE(t->surface(), nullptr);
      }
      EXPECT_EQ(eng->textureBytes(), expected[i]) << "after scene " << i << ", " << sceneOrder[i];
    }
    setDecodeAhead(false);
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

// A picture with a different colour in every pixel, so a band uploaded
// at the wrong rows shows.
void saveGradient(const std::string& path, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] =
          SDL_MapRGBA(s->format, static_cast<Uint8>(x * 4), static_cast<Uint8>(y * 3), static_cast<Uint8>(x ^ y), 255);
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// Reads back what `t` draws as on a software renderer of its size.
std::vector<Uint32> drawnPixels(SDL_Renderer* r, SDL_Surface* target, SDL_Texture* t) {
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  SDL_RenderClear(r);
  SDL_RenderCopy(r, t, nullptr, nullptr);
  SDL_RenderFlush(r);
  const auto* px = static_cast<const Uint32*>(target->pixels);
  return std::vector<Uint32>(px, px + target->w * target->h);
}

// Pictures expected next are decoded on their own thread and uploaded a
// band of rows at a time: what the renderer then draws is what a whole
// upload of the same file draws; a draw that comes first finishes the
// upload itself; an expected picture that nobody needs any more goes, even
// while queued or being decoded; and a missing one is still reported once,
// at its first use, and drawn as the placeholder.
TEST_F(TextureCacheTest, PicturesUploadedAheadAreTheOnesAWholeUploadGives) {
  start();
  addScene("a", {});
  addScene("b", {});
  saveGradient(res("gfx/grad.png"), 40, 30);
  saveGradient(res("gfx/grad2.png"), 40, 30);
  takeEvents();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(r, nullptr) << SDL_GetError();
  setDecodeAhead(true);
  keepPixelsAfterUpload(true);   // the same picture uploaded whole, below, from its own pixels
  go("a");
  expectPictures({"gfx/grad.png", "gfx/grad2.png"});
  auto grad = loadTexture("gfx/grad.png");
  for (int i = 0; i < 2000 && !grad->uploadedTo(r); ++i) {
    uploadAhead(r, 40 * 4 * 7);   // seven rows a call: five bands, the last short
    if (!grad->uploadedTo(r)) SDL_Delay(1);   // the thread is still decoding
  }
  ASSERT_TRUE(grad->uploadedTo(r));
  EXPECT_TRUE(grad->opaque()) << "found opaque as a decode here would, so it is drawn without blending";
  SDL_Texture* whole = SDL_CreateTextureFromSurface(r, grad->surface());
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(drawnPixels(r, target, grad->sdlTexture(r)), drawnPixels(r, target, whole));
  SDL_DestroyTexture(whole);

  // Half uploaded, then drawn: the draw finishes it.
  auto grad2 = loadTexture("gfx/grad2.png");
  SDL_Surface* own = grad2->surface();   // waits for the thread, or decodes it here
  ASSERT_NE(own, nullptr);
  EXPECT_GT(grad2->uploadSome(r, 40 * 4 * 5), 0u);
  EXPECT_FALSE(grad2->uploadedTo(r));
  SDL_Texture* t2 = grad2->sdlTexture(r);
  ASSERT_NE(t2, nullptr);
  whole = SDL_CreateTextureFromSurface(r, grad2->surface());
  EXPECT_EQ(drawnPixels(r, target, t2), drawnPixels(r, target, whole));
  SDL_DestroyTexture(whole);

  // A picture its scene shows only later in the visit, after that scene has
  // handed over the list of the scene after it, is still the one uploaded
  // ahead (not let go with the list and decoded again).
  expectPictures({"gfx/sheet.png"});
  Texture* late = loadTexture("gfx/sheet.png").get();
  for (int i = 0; i < 2000 && !late->uploadedTo(r); ++i) {
    uploadAhead(r, 1 << 20);
    if (!late->uploadedTo(r)) SDL_Delay(1);
  }
  ASSERT_TRUE(late->uploadedTo(r));
  go("b");
  expectPictures({"gfx/third.png"});
  EXPECT_TRUE(loadTexture("gfx/sheet.png")->uploadedTo(r)) << "decoded and uploaded once";

  // Expected, then not: gone once their scene is left, queued or not (nothing else holds them).
  grad.reset();
  grad2.reset();
  for (int i = 0; i < 20; ++i) {
    expectPictures({"gfx/sheet.png", "gfx/other.png", "gfx/third.png"});
    expectPictures({});
  }
  go("a");
  go("b");   // two scenes on, nothing asked for them
  EXPECT_EQ(textureCacheSize(), 0u);
  EXPECT_TRUE(takeEvents().console.empty());

  expectPictures({"gfx/absent.png"});
  for (int i = 0; i < 20; ++i) uploadAhead(r, 1 << 20);
  auto absent = loadTexture("gfx/absent.png");
  EXPECT_TRUE(absent->missing());
  EXPECT_EQ(absent->width(), 16) << "the placeholder";
  const auto lines = takeEvents().console;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("gfx/absent.png"), std::string::npos) << lines[0];

  absent.reset();
  expectPictures({});
  setDecodeAhead(false);
  keepPixelsAfterUpload(false);
  dropRendererTextures(r);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}

}  // namespace
}  // namespace qm
