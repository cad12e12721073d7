// Cost of the simulation subsystems on their own, per frame step: particle
// emitters with many live particles, sprite animation over a stage of
// playing sprites, and a physics world full of bodies in contact with a
// collision listener attached.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/sprite.h"

namespace {

constexpr double kStepMs = 1000.0 / 60.0;

// One step of an emitter holding `range(0)` live particles (long-lived, so
// the count stays put while measuring).
void BM_EmitterAdvance(benchmark::State& state) {
  qm::setConsoleEcho(false);
  qm::Group root;
  qm::EmitterSettings s = qm::emitterPreset("evil");
  s.fadeIn = 1e9;
  s.particlesPerBurst = static_cast<int>(state.range(0));
  qm::Emitter e(&root, s);
  e.burst();
  for (auto _ : state) e.advance(kStepMs);
  state.counters["particles"] = static_cast<double>(e.liveCount());
  qm::setConsoleEcho(true);
}
BENCHMARK(BM_EmitterAdvance)->Arg(60)->Arg(99)->Arg(300)->Unit(benchmark::kMicrosecond);

// The ambient haze as the bridge runs it: a burst every 10 ms, particles
// living 2.3 s, so about 140 alive at any time, created and removed.
void BM_EmitterAmbientSteady(benchmark::State& state) {
  qm::setConsoleEcho(false);
  qm::Group root;
  qm::Particles ps;
  qm::EmitterSettings s = qm::emitterPreset("evil");
  s.scale = 0.1;
  qm::Emitter* e = ps.newEmitter(&root, s);
  e->start();
  for (int i = 0; i < 200; ++i) ps.advance(kStepMs);   // reach the steady state
  for (auto _ : state) ps.advance(kStepMs);
  state.counters["particles"] = static_cast<double>(ps.liveParticles());
  qm::setConsoleEcho(true);
}
BENCHMARK(BM_EmitterAmbientSteady)->Unit(benchmark::kMicrosecond);

// advanceSprites over a stage of 100 playing sprites in nested groups,
// beside 200 plain objects.
void BM_AdvanceSprites(benchmark::State& state) {
  qm::setConsoleEcho(false);
  qm::Group root;
  qm::SheetLayout l;
  l.frameWidth = 64;
  l.frameHeight = 64;
  l.numFrames = 4;
  auto sheet = qm::ImageSheet::load("sprites/bench.png", l);
  std::vector<qm::Sequence> seqs = {
      {"sparkle", {1, 1, 1, 1, 1, 1, 2, 3, 4}, 1000, qm::LoopDirection::Bounce, 0}};
  for (int g = 0; g < 10; ++g) {
    qm::Group* group = root.make<qm::Group>();
    for (int i = 0; i < 10; ++i) group->make<qm::Sprite>(sheet, seqs)->play();
    for (int i = 0; i < 20; ++i) group->make<qm::Rect>(4, 4);
  }
  for (auto _ : state) qm::advanceSprites(root, kStepMs);
  qm::setConsoleEcho(true);
}
BENCHMARK(BM_AdvanceSprites)->Unit(benchmark::kMicrosecond);

// 60 balls dropped into a walled pit: many contacts beginning each step,
// delivered to a listener; the game moves one body every step.
void BM_PhysicsPitOfBalls(benchmark::State& state) {
  qm::Group root;
  qm::Physics p;
  p.start();
  auto wall = [&](double x, double y, double w, double h) {
    qm::Rect* r = root.make<qm::Rect>(w, h);
    r->x = x;
    r->y = y;
    p.addBody(r, {qm::BodyType::Static, {}, "wall"});
  };
  wall(160, 470, 320, 20);
  wall(0, 240, 20, 480);
  wall(320, 240, 20, 480);
  qm::Rect* pusher = root.make<qm::Rect>(40, 10);
  pusher->y = 300;
  p.addBody(pusher, {qm::BodyType::Kinematic, {}, "pusher"});
  for (int i = 0; i < 60; ++i) {
    qm::Circle* c = root.make<qm::Circle>(8);
    c->x = 30 + (i % 15) * 18;
    c->y = 40 + (i / 15) * 18;
    p.addBody(c, {qm::BodyType::Dynamic, {qm::ShapeDef::circle(8, 1, 0.3, 0.4)}, "ball"});
  }
  std::size_t events = 0;
  p.addCollisionListener([&](const qm::Collision& c) { events += c.is("ball", "ball"); });
  for (int i = 0; i < 120; ++i) p.step(1.0 / 60);   // let them settle into the pit
  double t = 0;
  for (auto _ : state) {
    pusher->x = 160 + 120 * ((static_cast<int>(t) % 2) ? 1 : -1) * (t - static_cast<int>(t));
    t += 1.0 / 60;
    p.step(1.0 / 60);
  }
  state.counters["bodies"] = static_cast<double>(p.bodyCount());
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_PhysicsPitOfBalls)->Unit(benchmark::kMicrosecond);

}  // namespace
