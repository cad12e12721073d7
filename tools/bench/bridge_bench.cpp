// Cost of one frame step of the busiest bridge, level 34 (two fireballs, the
// trap door, three spikes, a bug, an eagle and an oinker), with and without
// drawing (offscreen software renderer), and the floor: the bare Box2D step
// of a b2World holding copies of the same bodies (alone, replaying the
// game's moves with the step alone timed, and replaying them with the
// moves' own Box2D calls timed too: the floor to compare with).
//
// Run a Release build: qm_bench --benchmark_filter=Bridge --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true   (medians are the figures to quote)
#include <benchmark/benchmark.h>

#include "tools/bench/measured.h"
#include "tools/bench/replayed_moves.h"
#include "tools/bench/world_copy.h"
#include <box2d/box2d.h>

#include "engine/physics_box2d.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/harness.h"
#include "engine/engine.h"
#include "game/main.h"
#include "game/ui/bridge/bridge.h"

namespace {

constexpr int kPixelW = 540, kPixelH = 960;

std::string assets() {
  std::error_code ec;
  if (std::filesystem::is_directory(QM_SOURCE_RES, ec)) return QM_SOURCE_RES;
  auto p = std::filesystem::temp_directory_path() / "qm-bench-bridge-res";
  std::filesystem::create_directories(p);
  return p.string();
}

// The bridge of level 34 in play: past its start timer, the hero waiting in
// the entry door, every trap and creature cycling.
struct BusyBridge {
  std::unique_ptr<app::Harness> h;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;

  explicit BusyBridge(bool draw) {
    qm::setConsoleEcho(false);
    app::RunOptions o;
    o.pixelW = kPixelW;
    o.pixelH = kPixelH;
    o.assetsDir = assets();
    o.startGame = false;
    h = std::make_unique<app::Harness>(o);
    qm::Files::setBackgroundWrites(true);   // as the game's own runs write its settings
    game::start(h->engine());
    h->frames(1);
    h->set("on_deck", 34);
    h->gotoScene("bridge");
    h->wait(3000);   // fireballs out, spikes and trap door cycling
    if (draw) {
      surface = SDL_CreateRGBSurfaceWithFormat(0, kPixelW, kPixelH, 32, SDL_PIXELFORMAT_RGBA32);
      sdl = SDL_CreateSoftwareRenderer(surface);
      h->engine().attachRenderer(sdl);
    }
  }
  ~BusyBridge() {
    h->engine().attachRenderer(nullptr);
    h.reset();
    qm::Files::setBackgroundWrites(false);   // what the next benchmark expects
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    qm::setConsoleEcho(true);
  }
  void counters(benchmark::State& st) {
    st.counters["bodies"] = static_cast<double>(h->engine().physics().bodyCount());
    st.counters["particles"] = static_cast<double>(h->engine().particles().liveParticles());
  }
};

// Timed by hand around the measured step alone, as its floors are: what
// happens between two steps (the automation record emptied) is not the
// update's.
void BM_BridgeStep_NoDraw(benchmark::State& st) {
  BusyBridge b(false);
  auto& e = b.h->engine();
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    qmbench::measuredEngineStep(e);
    st.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    qm::takeEvents();   // the automation record would otherwise grow for ever
  }
  b.counters(st);
}
BENCHMARK(BM_BridgeStep_NoDraw)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Apply(qmbench::stepsFromEnvironment);

void BM_BridgeStep_Draw(benchmark::State& st) {
  BusyBridge b(true);
  auto& e = b.h->engine();
  for (auto _ : st) {
    qmbench::measuredEngineStep(e);
    e.draw();
    qm::takeEvents();
  }
  b.counters(st);
}
BENCHMARK(BM_BridgeStep_Draw)->Unit(benchmark::kMicrosecond)->Apply(qmbench::stepsFromEnvironment);

// The scene's own share of a step: the per-frame tick alone.
void BM_BridgeTickOnly(benchmark::State& st) {
  BusyBridge b(false);
  auto* scene = dynamic_cast<bridge::BridgeScene*>(b.h->engine().scenes().current());
  if (!scene) {
    st.SkipWithError("the bridge is not showing");
    return;
  }
  for (auto _ : st) scene->tick();
  qm::takeEvents();
}
BENCHMARK(BM_BridgeTickOnly)->Unit(benchmark::kMicrosecond);

// The floor: a fresh b2World with a copy of every body of the level-34
// bridge, stepped the way the engine steps it.
void BM_BridgeBox2DBareStep(benchmark::State& st) {
  BusyBridge b(false);
  b2World* src = qm::box2d::world(b.h->engine().physics());
  b2World world(src->GetGravity());
  qmbench::copyBodies(*src, world);
  for (auto _ : st) qmbench::measuredWorldStep(world);
  st.counters["bodies"] = static_cast<double>(world.GetBodyCount());
}
BENCHMARK(BM_BridgeBox2DBareStep)->Unit(benchmark::kMicrosecond)->Apply(qmbench::stepsFromEnvironment);

// The same floor replaying the game's moves (see world_copy.h): 600 steps
// of the game's world recorded as it stood right before each step, the copy
// brought to each in turn (untimed) and stepped (timed). Where a body comes
// or goes (a fireball thrown) the recording starts a new copy of the world.
void BM_BridgeBox2DReplayedStep(benchmark::State& st) {
  BusyBridge b(false);
  qm::Physics& ph = b.h->engine().physics();
  struct Segment {
    std::unique_ptr<b2World> world;
    std::vector<b2Body*> bodies;
    std::vector<qmbench::WorldState> steps;
  };
  std::vector<Segment> segs;
  ph.setBeforeWorldStep([&] {
    qmbench::WorldState now = qmbench::record(*qm::box2d::world(ph));
    if (segs.empty() || segs.back().steps.back().size() != now.size()) {
      Segment seg;
      seg.world = std::make_unique<b2World>(qm::box2d::world(ph)->GetGravity());
      qmbench::copyBodies(*qm::box2d::world(ph), *seg.world);
      seg.bodies = qmbench::bodiesInSourceOrder(*seg.world);
      segs.push_back(std::move(seg));
    }
    segs.back().steps.push_back(std::move(now));
  });
  b.h->frames(600);
  ph.setBeforeWorldStep(nullptr);
  std::size_t s = 0, i = 0, total = 0;
  for (const Segment& seg : segs) total += seg.steps.size();
  // Timed by hand around the step alone: pausing and resuming the
  // benchmark's own timers every step would cost about as much as the step.
  for (auto _ : st) {
    if (i == segs[s].steps.size()) {
      i = 0;
      s = (s + 1) % segs.size();
    }
    qmbench::apply(segs[s].steps[i++], segs[s].bodies);
    const auto t0 = std::chrono::steady_clock::now();
    qmbench::measuredWorldStep(*segs[s].world);
    st.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  st.counters["recorded_steps"] = static_cast<double>(total);
  st.counters["copies"] = static_cast<double>(segs.size());
}
BENCHMARK(BM_BridgeBox2DReplayedStep)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Apply(qmbench::stepsFromEnvironment);

// The fair floor (see world_copy.h): the same 600 recorded steps replayed in
// one world, bodies followed by the engine's number for them and made and
// destroyed as the game did (the fireballs), touch joints held, and the timed
// unit being what bare Box2D calls would do each frame: the game's moves
// (bodies made and destroyed, put in place, velocities set: the tweened
// kinematic bodies glide by velocity), then the step. Only working out which
// calls those are is untimed.
void BM_BridgeBox2DReplayedMovesStep(benchmark::State& st) {
  BusyBridge b(false);
  qmbench::replayedMovesStep(st, b.h->engine().physics(), [&] { b.h->frames(600); }, "bridge");
}
BENCHMARK(BM_BridgeBox2DReplayedMovesStep)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Apply(qmbench::stepsFromEnvironment);

}  // namespace
