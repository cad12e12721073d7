// The window's draw path against its floor: the busiest bridge (level 34)
// drawn and presented in a real 540 x 960 window, by the game's renderer
// and by a naive program that draws the very same quads with plain SDL
// (its own textures loaded with IMG_Load, one SDL_RenderGeometry per quad).
// Both use the same kind of renderer (accelerated, vsync), so the figures
// are process CPU per frame (driver threads included) and wall time.
//
// Needs a display (an X server, e.g. Xvfb); skipped without one:
//   SDL_VIDEODRIVER=x11 DISPLAY=:94 taskset -c 0,1 qm_bench --benchmark_filter=Window
//
// `_Nearest` keeps SDL's default sampling, the naivest program there is;
// `_Linear` filters as the game does on a real GPU. On a software
// rasteriser the game samples plainly too (`filtered` = 0).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/harness.h"
#include "app/window.h"
#include "engine/engine.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "game/main.h"

namespace {

constexpr int kW = 540, kH = 960;

struct Window {
  SDL_Window* w = nullptr;
  SDL_Renderer* r = nullptr;
  bool open(benchmark::State& st) {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      st.SkipWithError("needs a display (DISPLAY=... with an X server such as Xvfb)");
      return false;
    }
    w = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0);
    r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) {
      st.SkipWithError("no accelerated renderer");
      return false;
    }
    return true;
  }
  ~Window() {
    if (r) SDL_DestroyRenderer(r);
    if (w) SDL_DestroyWindow(w);
  }
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
};

// The level-34 bridge in play, its frame built by the game's renderer.
struct Bridge34 {
  std::unique_ptr<app::Harness> h;
  explicit Bridge34(SDL_Renderer* r) {
    qm::setConsoleEcho(false);
    app::RunOptions o;
    o.pixelW = kW;
    o.pixelH = kH;
    o.assetsDir = QM_SOURCE_RES;
    o.startGame = false;
    h = std::make_unique<app::Harness>(o);
    game::start(h->engine());
    h->frames(1);
    h->set("on_deck", 34);
    h->gotoScene("bridge");
    h->wait(3000);
    h->engine().attachRenderer(r);
  }
  ~Bridge34() {
    h->engine().attachRenderer(nullptr);
    h.reset();
    qm::setConsoleEcho(true);
  }
};

void counters(benchmark::State& st, std::size_t quads) {
  st.counters["quads"] = static_cast<double>(quads);
  st.counters["fps"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}

// The game: a step, then the frame drawn and presented as the window does.
void BM_WindowGame(benchmark::State& st) {
  Window win;
  if (!win.open(st)) return;
  Bridge34 b(win.r);
  qm::Engine& e = b.h->engine();
  const bool plain = app::softwareRasterised(win.r);   // as the game's window decides
  if (plain) qm::setFilteredSampling(win.r, false);
  st.counters["filtered"] = plain ? 0 : 1;
  for (auto _ : st) {
    win.pump();
    e.step();
    e.prepareFrame();
    e.submitFrame();
    SDL_RenderPresent(win.r);
  }
  counters(st, e.renderer()->lastStats().quads);
}
BENCHMARK(BM_WindowGame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(3);

// The floor: the same frame's quads (taken from the game once, the step
// and the scene left out), drawn one by one with plain SDL calls.
void rawFloor(benchmark::State& st, bool linear) {
  Window win;
  if (!win.open(st)) return;
  Bridge34 b(win.r);
  qm::Engine& e = b.h->engine();
  e.prepareFrame();
  struct Quad {
    SDL_Texture* tex;
    SDL_BlendMode blend;
    std::vector<SDL_Vertex> v;
    std::vector<int> i;
  };
  std::map<const qm::Texture*, SDL_Texture*> textures;
  std::vector<Quad> quads;
  for (const auto& pb : e.renderer()->prepared()) {
    SDL_Texture* tex = nullptr;
    if (pb.texture) {
      auto [it, fresh] = textures.try_emplace(pb.texture, nullptr);
      if (fresh) {
        auto* t = const_cast<qm::Texture*>(pb.texture);
        SDL_Surface* s = IMG_Load(t->file().c_str());   // a text's picture has no file: its pixels
        it->second = s ? SDL_CreateTextureFromSurface(win.r, s) : SDL_CreateTextureFromSurface(win.r, t->surface());
        if (s) SDL_FreeSurface(s);
        if (it->second && linear) SDL_SetTextureScaleMode(it->second, SDL_ScaleModeLinear);
      }
      tex = it->second;
    }
    const SDL_BlendMode blend = pb.blend == qm::BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    // One call per quad (six indices), or per run of triangles.
    const int per = pb.numIndices % 6 == 0 && pb.numVertices * 3 == pb.numIndices * 2 ? 6 : pb.numIndices;
    for (int k = 0; k < pb.numIndices; k += per) {
      Quad q{tex, blend, {}, {}};
      std::map<int, int> remap;
      for (int j = k; j < k + per; ++j) {
        const int src = pb.indices[j];
        auto [it, fresh] = remap.try_emplace(src, static_cast<int>(q.v.size()));
        if (fresh) q.v.push_back(pb.vertices[src]);
        q.i.push_back(it->second);
      }
      quads.push_back(std::move(q));
    }
  }
  for (auto _ : st) {
    win.pump();
    SDL_SetRenderDrawColor(win.r, 0, 0, 0, 255);
    SDL_RenderClear(win.r);
    for (const Quad& q : quads) {
      if (q.tex) SDL_SetTextureBlendMode(q.tex, q.blend);
      else SDL_SetRenderDrawBlendMode(win.r, q.blend);
      SDL_RenderGeometry(win.r, q.tex, q.v.data(), static_cast<int>(q.v.size()), q.i.data(),
                         static_cast<int>(q.i.size()));
    }
    SDL_RenderPresent(win.r);
  }
  counters(st, quads.size());
  for (auto& [k, t] : textures)
    if (t) SDL_DestroyTexture(t);
}
void BM_WindowRawFloor_Nearest(benchmark::State& st) { rawFloor(st, false); }
void BM_WindowRawFloor_Linear(benchmark::State& st) { rawFloor(st, true); }
BENCHMARK(BM_WindowRawFloor_Nearest)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(3);
BENCHMARK(BM_WindowRawFloor_Linear)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(3);

}  // namespace
