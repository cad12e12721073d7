// Every scene of every world, mirrored and not, drawn by SDL's software
// renderer (the headless screenshots, and the window's fallback without
// acceleration) at a table of screen sizes, must not crash and must look
// like the same frame drawn by the OpenGL renderer in a real window.
//
// The OpenGL half needs an X display: QM_GL_DISPLAY names one (.ci/run starts
// Xvfb for it). Without it the software half still runs everywhere; under
// CI a missing display is a failure, not a skip.
//
// The two renderers filter and round differently (bilinear sampling,
// rectangle copies against triangles), so frames are compared by their mean
// absolute difference per channel, below kMaxMeanDifference out of 255
// (matching frames measure under 1); a frame drawn mirrored the wrong way,
// garbled or left black is far above it (tens). The worst 1% of pixels are
// left out: an edge a pixel apart is fine.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/harness.h"
#include "engine/engine.h"
#include "engine/renderer.h"

namespace {

constexpr double kMaxMeanDifference = 3.0;

struct Size {
  int w, h;
};
const Size kSizes[] = {{320, 480},   {540, 960},   {620, 960},   {720, 1280}, {768, 1024},
                       {1080, 1920}, {1080, 2400}, {1440, 1920}, {1280, 720}, {1920, 1080}};

struct Shot {
  std::string name;    // for messages and the optional contact-sheet files
  std::string scene;   // the scene to go to ("" = stay: the splash)
  int level = 0;       // the level for bridge and cave (even levels are mirrored)
  double waitMs = 1200;
};

std::vector<Shot> shots() {
  std::vector<Shot> v = {{"splash", "", 0, 1000}, {"menu", "menu", 0, 3000}};
  for (int w = 1; w <= 5; ++w)
    for (int k = 1; k <= 2; ++k) {
      const int level = 7 * (w - 1) + k;
      const std::string m = level % 2 == 0 ? "-mirrored" : "";   // even levels run right to left
      v.push_back({"bridge-w" + std::to_string(w) + m, "bridge", level, 1500});
      v.push_back({"cave-w" + std::to_string(w) + m, "cave", level, 1500});
    }
  v.push_back({"picker", "picker", 0, 1500});
  v.push_back({"info", "share", 0, 1500});
  v.push_back({"hooray", "hooray", 0, 1500});
  return v;
}

// RGBA32 pixels of one frame.
struct Frame {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
};

Frame drawSoftware(qm::Engine& e) {
  const qm::ContentArea& c = e.content();
  Frame f{c.pixelW, c.pixelH, {}};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, f.w, f.h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return f;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (r) {
    {
      qm::Renderer drawer(r);
      drawer.draw(e.stage().top(), c);
      SDL_RenderFlush(r);
    }
    SDL_DestroyRenderer(r);
    f.px.resize(static_cast<std::size_t>(f.w) * f.h * 4);
    for (int y = 0; y < f.h; ++y)
      std::memcpy(&f.px[static_cast<std::size_t>(y) * f.w * 4], static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                  static_cast<std::size_t>(f.w) * 4);
  }
  SDL_FreeSurface(s);
  return f;
}

// The OpenGL driver keeps allocations of its own until it is unloaded, and
// then LeakSanitizer can no longer name them: what it allocates while this
// guard lives is not counted as leaked. The game's own code is checked by
// the software half and every other test.
struct [[maybe_unused]] DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
#endif
};

// A hidden window with SDL's OpenGL renderer; frames are drawn into a
// target texture of the output size and read back.
struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::string error;

  GlWindow() {
    DriverAllocations driver;
    const char* display = std::getenv("QM_GL_DISPLAY");
    if (!display || !*display) {
      error = "no QM_GL_DISPLAY";
      return;
    }
    setenv("DISPLAY", display, 1);
    if (SDL_VideoInit("x11") != 0) {
      error = std::string("cannot open the display ") + display + ": " + SDL_GetError();
      return;
    }
    window = SDL_CreateWindow("render check", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
      error = std::string("no window: ") + SDL_GetError();
      return;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengl")
      error = std::string("no OpenGL renderer: ") + SDL_GetError();
  }
  ~GlWindow() {
    DriverAllocations driver;
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_VideoQuit();
  }
  bool ok() const { return error.empty(); }

  Frame draw(qm::Engine& e) {
    DriverAllocations driver;
    const qm::ContentArea& c = e.content();
    Frame f{c.pixelW, c.pixelH, {}};
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, f.w, f.h);
    if (!target) return f;
    SDL_SetRenderTarget(renderer, target);
    {
      qm::Renderer drawer(renderer);
      drawer.draw(e.stage().top(), c);
      SDL_RenderFlush(renderer);
      f.px.resize(static_cast<std::size_t>(f.w) * f.h * 4);
      if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, f.px.data(), f.w * 4) != 0)
        f.px.clear();
    }
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(target);
    return f;
  }
};

// Mean absolute difference per channel (RGB), leaving out the worst 1% of
// pixels (edges rounded a pixel apart).
double meanDifference(const Frame& a, const Frame& b) {
  std::vector<int> d(a.px.size() / 4);
  for (std::size_t i = 0; i < d.size(); ++i)
    d[i] = std::abs(a.px[4 * i] - b.px[4 * i]) + std::abs(a.px[4 * i + 1] - b.px[4 * i + 1]) +
           std::abs(a.px[4 * i + 2] - b.px[4 * i + 2]);
  const std::size_t keep = d.size() - d.size() / 100;
  std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(keep), d.end());
  double sum = 0;
  for (std::size_t i = 0; i < keep; ++i) sum += d[i];
  return keep ? sum / keep / 3 : 0;
}

void save(const Frame& f, const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(f.px.data()), f.w, f.h, 32, f.w * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (s) {
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
  }
}

class SoftwareVsGl : public ::testing::TestWithParam<Size> {};

TEST_P(SoftwareVsGl, EveryScreenMirroredAndNot) {
  const Size sz = GetParam();
  auto gl = std::make_unique<GlWindow>();
  const char* ci = std::getenv("CI");
  if (!gl->ok() && ci && *ci) ADD_FAILURE() << "CI runs this with an X display for OpenGL: " << gl->error;
  // Where pictures of the frames go when asked (a contact sheet to look at).
  const char* sheetDir = std::getenv("QM_RENDER_SHEET_DIR");

  app::RunOptions o;
  o.assetsDir = QM_SOURCE_RES;
  o.pixelW = sz.w;
  o.pixelH = sz.h;
  for (const Shot& shot : shots()) {
    SCOPED_TRACE(shot.name + " at " + std::to_string(sz.w) + "x" + std::to_string(sz.h));
    app::Harness h(o);
    if (!shot.scene.empty()) {
      h.wait(3500);
      if (shot.level) {
        h.set("on_deck", shot.level);
        h.set("level", shot.level);
      }
      h.gotoScene(shot.scene, qm::Effect::None, 0);
    }
    h.wait(shot.waitMs);
    ASSERT_EQ(h.state()["scene"], shot.scene.empty() ? "splash" : shot.scene);
    const Frame sw = drawSoftware(h.engine());
    ASSERT_EQ(sw.px.size(), static_cast<std::size_t>(sz.w) * sz.h * 4);
    const std::string stem = sheetDir ? std::string(sheetDir) + "/" + std::to_string(sz.w) + "x" +
                                            std::to_string(sz.h) + "-" + shot.name
                                      : "";
    if (sheetDir) save(sw, stem + "-software.png");
    if (!gl->ok()) continue;
    const Frame hw = gl->draw(h.engine());
    ASSERT_EQ(hw.px.size(), sw.px.size()) << SDL_GetError();
    if (sheetDir) save(hw, stem + "-opengl.png");
    const double diff = meanDifference(sw, hw);
    EXPECT_LT(diff, kMaxMeanDifference);
    if (std::getenv("QM_RENDER_PRINT")) std::printf("%s %dx%d %.3f\n", shot.name.c_str(), sz.w, sz.h, diff);
  }
  if (!gl->ok()) GTEST_SKIP() << "software frames drawn; OpenGL comparison skipped: " << gl->error;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SoftwareVsGl, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<Size>& i) {
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
