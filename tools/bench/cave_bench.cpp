// Cost of one frame step of the busiest cave, level 34 (dragon with its
// fireballs, spider, slug, skeleton, knight), with and without drawing
// (offscreen software renderer), and as the floor the bare Box2D step of a
// b2World holding the same bodies: stepped alone, replaying the game's
// moves with the step alone timed, and replaying them with the finger's
// joint and the moves' own calls timed too (the floor to compare with).
//
// The hero is in play, held by a finger on a row under the ceiling, out of
// the floor creatures' reach, so the launcher throws and the slug chases. When a
// fireball is seen heading for the hero, the finger takes it to another row
// (the death frame, with its settings write, is not the frame measured
// here); a death that happens anyway is retried outside the timed region.
//
// Run a Release build: qm_bench --benchmark_filter=Cave --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true   (medians are the figures to quote)
#include <benchmark/benchmark.h>

#include "tools/bench/measured.h"
#include "tools/bench/replayed_moves.h"
#include "tools/bench/world_copy.h"

#include <box2d/box2d.h>

#include "engine/physics_box2d.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <new>
#include <cstdlib>
#include <memory>

#include "app/harness.h"
#include "engine/engine.h"
#include "game/main.h"
#include "game/ui/cave/cave_scene.h"

// Heap allocations, counted for the whole program (the benchmarks report
// how many one cave step makes; nothing else reads it). The replacement
// operators pair malloc with free by design; GCC cannot see that through
// inlining and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> g_allocs{0};
}
void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kPixelW = 540, kPixelH = 960;

struct BusyCave {
  std::unique_ptr<app::Harness> h;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  double fingerX = 0, fingerY = 0;
  // Looked up once: the measured loop does no name lookups of its own.
  cave::CaveScene* scene_ = nullptr;
  qm::DisplayObject* hero_ = nullptr;
  double W_ = 320, H_ = 480;

  explicit BusyCave(bool draw) {
    qm::setConsoleEcho(false);
    app::RunOptions o;
    o.pixelW = kPixelW;
    o.pixelH = kPixelH;
    o.startGame = false;
    // The settings file is rewritten (and synced) on every read, and every
    // sound start reads `muted`: with QM_BENCH_DOCS=/dev/shm/... the figure
    // is the game's own work rather than the disk's.
    if (const char* d = std::getenv("QM_BENCH_DOCS")) o.dataDir = d;
    h = std::make_unique<app::Harness>(o);
    qm::Files::setBackgroundWrites(true);   // as the game's own runs write its settings
    game::start(h->engine());
    h->frames(1);
    h->set("on_deck", 34);
    h->gotoScene("cave");
    h->frames(1);
    h->wait(700);
    scene_ = &scene();
    hero_ = h->object("gfx_player_run");
    W_ = h->engine().content().W;
    H_ = h->engine().content().H;
    play();
    if (draw) {
      surface = SDL_CreateRGBSurfaceWithFormat(0, kPixelW, kPixelH, 32, SDL_PIXELFORMAT_RGBA32);
      sdl = SDL_CreateSoftwareRenderer(surface);
      h->engine().attachRenderer(sdl);
    }
  }
  ~BusyCave() {
    h.reset();
    qm::Files::setBackgroundWrites(false);   // what the next benchmark expects
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
  cave::CaveScene& scene() { return *dynamic_cast<cave::CaveScene*>(h->engine().scenes().find("cave")); }

  void move(double x, double y) {
    fingerX = x;
    fingerY = y;
    h->touch(qm::TouchPhase::Moved, x, y);
    h->frames(1);
  }
  // Grab the hero in the door and hold it on the row under the ceiling.
  void play() {
    qm::DisplayObject* hero = h->object("gfx_player_run");
    fingerX = hero->x;
    fingerY = hero->y;
    h->touch(qm::TouchPhase::Began, fingerX, fingerY);
    h->frames(1);
    const double W = h->engine().content().W, H = h->engine().content().H;
    const double tx = 0.35 * W, ty = 0.51 * H;
    row = 0;
    for (int i = 0; i < 60; ++i) move(fingerX + (tx - fingerX) * 0.2, fingerY + (ty - fingerY) * 0.2);
  }
  // After a death: the popup, the retry, back in play.
  void recover() {
    h->touch(qm::TouchPhase::Ended, fingerX, fingerY);
    h->wait(1000);
    const double W = h->engine().content().W, H = h->engine().content().H;
    h->touch(qm::TouchPhase::Began, 0.5 * W, 0.5 * H);
    h->frames(1);
    h->touch(qm::TouchPhase::Ended, 0.5 * W, 0.5 * H);
    h->wait(700);
    play();
  }
  // Two spots on the row; when a flight is seen heading close to the hero,
  // the finger takes it to the other one.
  int row = 0;
  int seen[2] = {-10, -10};
  double lastX[2] = {0, 0};
  int frame = 0;
  void dodge() {
    ++frame;
    cave::CaveScene& s = *scene_;
    qm::DisplayObject* hero = hero_;
    const double H = H_, W = W_;
    const double spots[2] = {0.35 * W, 0.7 * W};
    for (int i = 0; i < 2; ++i) {
      const cave::FireballLauncher& fb = *s.launcher();
      if (!fb.busy(i)) {
        seen[i] = -10;
        continue;
      }
      if (seen[i] < 0) seen[i] = frame;
      if (frame == seen[i] + 2) {
        const double tx = fb.ball(i).x + (fb.ball(i).x - lastX[i]) * 43;
        if (std::fabs(tx - hero->x) < 40) {
          row = 1 - row;
          fingerX = spots[row];
          fingerY = 0.51 * H;
          h->touch(qm::TouchPhase::Moved, fingerX, fingerY);
        }
      }
      lastX[i] = fb.ball(i).x;
    }
  }
  void counters(benchmark::State& st) {
    st.counters["bodies"] = static_cast<double>(h->engine().physics().bodyCount());
  }
};

void run(benchmark::State& st, bool draw) {
  BusyCave c(draw);
  qm::Engine& e = c.h->engine();
  cave::CaveScene* s = &c.scene();
  long deaths = 0, allocs = 0, steps = 0;
  for (auto _ : st) {
    const long before = g_allocs.load(std::memory_order_relaxed);
    qmbench::measuredEngineStep(e);
    if (draw) e.draw();
    c.dodge();
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
    ++steps;
    if (s->dead()) {
      st.PauseTiming();
      ++deaths;
      c.recover();
      st.ResumeTiming();
    }
  }
  c.counters(st);
  st.counters["retries"] = static_cast<double>(deaths);
  st.counters["allocs_per_step"] = steps ? static_cast<double>(allocs) / steps : 0;
}

void BM_CaveStep_NoDraw(benchmark::State& st) { run(st, false); }
BENCHMARK(BM_CaveStep_NoDraw)->Unit(benchmark::kMicrosecond)->Apply(qmbench::stepsFromEnvironment);

void BM_CaveStep_Draw(benchmark::State& st) { run(st, true); }
BENCHMARK(BM_CaveStep_Draw)->Unit(benchmark::kMicrosecond)->Apply(qmbench::stepsFromEnvironment);

// The floor: a fresh b2World holding copies of the cave's bodies (type,
// place, velocity, every fixture), stepped as the engine steps its world.
void BM_CaveBox2DBareStep(benchmark::State& st) {
  BusyCave c(false);
  b2World* src = qm::box2d::world(c.h->engine().physics());
  b2World world(src->GetGravity());
  qmbench::copyBodies(*src, world);
  for (int i = 0; i < 10; ++i) world.Step(1.0f / 60, 8, 3);
  for (auto _ : st) qmbench::measuredWorldStep(world);
  st.counters["bodies"] = world.GetBodyCount();
}
BENCHMARK(BM_CaveBox2DBareStep)->Unit(benchmark::kMicrosecond)->Apply(qmbench::stepsFromEnvironment);

// The same floor replaying the game's moves (see world_copy.h): 600 steps
// of the played cave recorded before each world step, replayed in turn.
void BM_CaveBox2DReplayedStep(benchmark::State& st) {
  BusyCave c(false);
  qm::Physics& ph = c.h->engine().physics();
  b2World world(qm::box2d::world(ph)->GetGravity());
  qmbench::copyBodies(*qm::box2d::world(ph), world);
  std::vector<qmbench::WorldState> steps;
  ph.setBeforeWorldStep([&] { steps.push_back(qmbench::record(*qm::box2d::world(ph))); });
  for (int k = 0; k < 600 && !c.scene().dead(); ++k) {
    c.h->engine().step();
    c.dodge();
  }
  ph.setBeforeWorldStep(nullptr);
  if (steps.empty() || qmbench::record(*qm::box2d::world(ph)).size() != qmbench::record(world).size()) {
    st.SkipWithError("the cave's bodies changed while recording");
    return;
  }
  const auto bodies = qmbench::bodiesInSourceOrder(world);
  std::size_t i = 0;
  for (auto _ : st) {
    st.PauseTiming();
    qmbench::apply(steps[i++ % steps.size()], bodies);
    st.ResumeTiming();
    qmbench::measuredWorldStep(world);
  }
  st.counters["bodies"] = static_cast<double>(world.GetBodyCount());
  st.counters["recorded_steps"] = static_cast<double>(steps.size());
}
BENCHMARK(BM_CaveBox2DReplayedStep)->Unit(benchmark::kMicrosecond)->Apply(qmbench::stepsFromEnvironment);

// The fair floor (see world_copy.h): the same 600 recorded steps replayed
// with bodies followed by the engine's number for them (the fireballs come
// and go), the finger's touch joint held, and the timed unit being what
// bare Box2D calls would do each frame: the game's moves (bodies made and
// destroyed, the hero held under the ceiling, the joint's target following
// the finger, velocities zeroed), then the step. Only working out which
// calls those are is untimed.
void BM_CaveBox2DReplayedMovesStep(benchmark::State& st) {
  BusyCave c(false);
  qmbench::replayedMovesStep(st, c.h->engine().physics(), [&] {
    for (int k = 0; k < 600 && !c.scene().dead(); ++k) {
      c.h->engine().step();
      c.dodge();
    }
  }, "cave");
}
BENCHMARK(BM_CaveBox2DReplayedMovesStep)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Apply(qmbench::stepsFromEnvironment);

}  // namespace
