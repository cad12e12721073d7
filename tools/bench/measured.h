// The unit of work a step benchmark times, each kept out of line so that an
// instruction counter sees exactly it and nothing of the set-up or of the
// untimed bookkeeping between iterations:
//
//   valgrind --tool=callgrind --toggle-collect='qmbench::measured*'
//       qm_bench --benchmark_filter=BM_BridgeStep_NoDraw/   (one command line)
//
// then divide the collected instructions of a function by its call count
// (tools/bench/callgrind_per_call.py does both). With QM_BENCH_STEPS=N in
// the environment, the step benchmarks run exactly N iterations, so that a
// game step and its replayed floor count the same recorded steps.
#pragma once
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdlib>

#include "engine/engine.h"

namespace qmbench {

[[gnu::noinline]] inline void measuredEngineStep(qm::Engine& e) { e.step(); }

[[gnu::noinline]] inline void measuredWorldStep(b2World& w) { w.Step(1.0f / 60, 8, 3); }

// For BENCHMARK(...)->Apply(qmbench::stepsFromEnvironment).
inline void stepsFromEnvironment(benchmark::internal::Benchmark* b) {
  if (const char* n = std::getenv("QM_BENCH_STEPS"); n && std::atoll(n) > 0) b->Iterations(std::atoll(n));
}

}  // namespace qmbench
