// Cost of the engine's bookkeeping, apart from physics and drawing: firing
// and rescheduling timers, advancing tweens, hit-testing a crowded stage,
// and removing a scene-sized tree whose objects own timers and tweens; and
// batched against per-quad drawing on an accelerated (GPU) renderer, which
// needs a display: run under a virtual X server, e.g.
//   SDL_VIDEODRIVER=x11 xvfb-run -a qm_bench --benchmark_filter=Gpu
// (with the dummy video driver those two report an error and are skipped).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/renderer.h"

namespace {

std::unique_ptr<qm::Engine> makeEngine() {
  qm::setConsoleEcho(false);
  const std::string d = (std::filesystem::temp_directory_path() / "qm-core-bench").string();
  std::filesystem::create_directories(d);
  qm::EngineConfig cfg;
  cfg.documentsDir = d;
  cfg.resourceDir = d;
  return std::make_unique<qm::Engine>(cfg);
}

// n repeating timers spread over a second; one step fires about n / 60.
void BM_TimersStep(benchmark::State& st) {
  auto e = makeEngine();
  const int n = static_cast<int>(st.range(0));
  long fired = 0;
  for (int i = 0; i < n; ++i) e->timers().every(100 + (i % 900), 0, [&] { ++fired; });
  for (auto _ : st) e->step();
  benchmark::DoNotOptimize(fired);
  st.counters["timers"] = static_cast<double>(e->timers().count());
}
BENCHMARK(BM_TimersStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// n objects each with a running tween that restarts when done.
void BM_TweensStep(benchmark::State& st) {
  auto e = makeEngine();
  const int n = static_cast<int>(st.range(0));
  for (int i = 0; i < n; ++i) {
    qm::Rect* r = e->stage().root().make<qm::Rect>(4, 4);
    e->tweens().to(r, {.x = 300, .alpha = 0.2}, 1e9, 0, qm::Easing::InOutQuad);
  }
  for (auto _ : st) e->step();
  st.counters["tweens"] = static_cast<double>(e->tweens().count());
}
BENCHMARK(BM_TweensStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A 20 x 20 grid of touchable rects in nested groups; one touch at a point.
void BM_HitTest(benchmark::State& st) {
  auto e = makeEngine();
  for (int gy = 0; gy < 4; ++gy) {
    qm::Group* g = e->stage().root().make<qm::Group>();
    g->y = gy * 120;
    for (int i = 0; i < 100; ++i) {
      qm::Rect* r = g->make<qm::Rect>(14, 10);
      r->x = 8 + 16 * (i % 20);
      r->y = 6 + 24 * (i / 20);
      r->onTouch = [](const qm::TouchEvent&) { return false; };
    }
  }
  std::size_t hits = 0;
  for (auto _ : st) hits += e->stage().hitTest(160, 250).size();
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

// Build and remove a 500-object tree whose objects own timers and tweens
// (what leaving a play screen costs).
void BM_RemoveOwnedTree(benchmark::State& st) {
  auto e = makeEngine();
  for (auto _ : st) {
    qm::Group* g = e->stage().root().make<qm::Group>();
    for (int i = 0; i < 500; ++i) {
      qm::Rect* r = g->make<qm::Rect>(4, 4);
      if (i % 5 == 0) e->timers().after(1000, [] {}, r);
      if (i % 5 == 1) e->tweens().to(r, {.y = 10}, 1000);
    }
    g->removeSelf();
    e->step();   // the frame loop drops the cancelled entries
  }
}
BENCHMARK(BM_RemoveOwnedTree)->Unit(benchmark::kMicrosecond);

// 400 small pictures from two sheets in runs of 20, over a full-screen
// background, drawn by an accelerated renderer in a hidden window.
void drawOnGpu(benchmark::State& st, bool batching) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    st.SkipWithError("no video");
    return;
  }
  SDL_Window* w = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!r) {
    st.SkipWithError("no accelerated renderer (needs a display)");
    if (w) SDL_DestroyWindow(w);
    return;
  }
  {
    auto e = makeEngine();
    const std::string d = e->files().resourceDir();
    for (const char* n : {"a.png", "b.png", "bg.png"}) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
      SDL_FillRect(s, nullptr, 0x8040a0ff);
      IMG_SavePNG(s, (std::filesystem::path(d) / n).c_str());
      SDL_FreeSurface(s);
    }
    e->resizeOutput(540, 960);
    e->stage().root().make<qm::Image>("bg.png", 320, 480)->x = 160;
    for (int i = 0; i < 400; ++i) {
      qm::Image* im = e->stage().root().make<qm::Image>((i / 20) % 2 ? "a.png" : "b.png", 12, 12);
      im->x = 8 + 15 * (i % 20);
      im->y = 10 + 22 * (i / 20);
      im->rotation = i % 45;
    }
    e->attachRenderer(r);
    e->renderer()->setBatching(batching);
    Uint32 px;
    SDL_Rect one{0, 0, 1, 1};
    for (auto _ : st) {
      e->draw();
      SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);   // wait for the GPU
    }
    st.counters["draw_calls"] = static_cast<double>(e->renderer()->lastStats().drawCalls);
    e->attachRenderer(nullptr);
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
}
void BM_GpuDrawBatched(benchmark::State& st) { drawOnGpu(st, true); }
void BM_GpuDrawPerQuad(benchmark::State& st) { drawOnGpu(st, false); }
BENCHMARK(BM_GpuDrawBatched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GpuDrawPerQuad)->Unit(benchmark::kMicrosecond);

}  // namespace
