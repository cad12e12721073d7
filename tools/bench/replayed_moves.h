// The fair Box2D floor of a play screen, shared by the bridge and the cave:
// record the game's world while `play` runs the screen, then replay the same
// bodies with the same moves in a bare Box2D world, timing only the moves'
// Box2D calls and the step (see world_copy.h).
#pragma once

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "engine/physics.h"
#include "engine/physics_box2d.h"
#include "tools/bench/world_copy.h"

namespace qmbench {

// `play()` steps the game for the recording; `what` names the screen in the
// skip message. Counters: bodies and joints of the replayed world, the
// recorded steps, and the bare Box2D calls made per step for the moves.
template <class Play>
void replayedMovesStep(benchmark::State& st, qm::Physics& ph, Play&& play, const char* what) {
  Recording rec([](const b2Body& b) { return qm::box2d::serial(b); });
  ph.setBeforeWorldStep([&] { rec.capture(*qm::box2d::world(ph)); });
  play();
  ph.setBeforeWorldStep(nullptr);
  if (rec.frames.empty() || rec.jointsChanged) {
    st.SkipWithError((std::string("the ") + what + "'s touch joints changed while recording").c_str());
    return;
  }
  b2World* src = qm::box2d::world(ph);
  Replay replay(rec, src->GetGravity(), src->GetAllowSleeping());
  Moves moves;
  moves.reserve(64);
  std::size_t i = 0;
  long calls = 0;
  // Timed by hand around the measured unit alone: pausing and resuming the
  // benchmark's own timers every step would cost about as much as the step.
  for (auto _ : st) {
    replay.plan(i++ % rec.frames.size(), moves);
    calls += static_cast<long>(moves.size());
    const auto t0 = std::chrono::steady_clock::now();
    measuredMovesAndStep(moves, replay.world);
    st.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  st.counters["bodies"] = static_cast<double>(replay.world.GetBodyCount());
  st.counters["joints"] = static_cast<double>(replay.world.GetJointCount());
  st.counters["recorded_steps"] = static_cast<double>(rec.frames.size());
  st.counters["moves_per_step"] = i ? static_cast<double>(calls) / static_cast<double>(i) : 0;
}

}  // namespace qmbench
