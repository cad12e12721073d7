// A whole level headless, on disk: level 1's bridge and cave as their
// scenario scripts play them (every settings rewrite, scene build and the
// flush at the end included), against the game time they cover.
//
//   qm_bench --benchmark_filter=WholeLevel
//
// `x_real_time` is game time over wall time. The documents directory sits
// under the current directory (a real disk, not a memory file system) unless
// QM_BENCH_DATA names another place; `_Memory` runs the same in /dev/shm as
// the disk-free comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/harness.h"
#include "app/script.h"
#include "engine/files.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> scriptLines(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(fs::path(QM_SOURCE_RES) / ".." / "tests" / "scenarios" / name);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

void wholeLevel(benchmark::State& st, const fs::path& base) {
  qm::setConsoleEcho(false);
  const std::vector<std::string> parts[] = {scriptLines("bridge_level1_run.qms"),
                                            scriptLines("cave_level1_exit.qms")};
  for (const auto& p : parts)
    if (p.empty()) {
      st.SkipWithError("the level's scenario scripts are not found");
      return;
    }
  const fs::path dir = base / ("qm-bench-level-" + std::to_string(::getpid()));
  qm::Files::setBackgroundWrites(true);   // as the game's own runs write
  double gameMs = 0, wallMs = 0, exitMs = 0;
  for (auto _ : st) {
    for (const auto& lines : parts) {
      std::error_code ec;
      fs::remove_all(dir, ec);   // a first start, as a new player's
      const auto t0 = std::chrono::steady_clock::now();
      app::RunOptions o;
      o.assetsDir = QM_SOURCE_RES;
      o.dataDir = dir.string();   // kept by the harness: flushed to disk at its end
      std::ostringstream out, err;
      auto h = std::make_unique<app::Harness>(o);
      if (app::runScriptLines(*h, lines, out, err) != 0) {
        st.SkipWithError(("the script failed: " + err.str()).c_str());
        return;
      }
      gameMs += h->engine().now();
      const auto e0 = std::chrono::steady_clock::now();
      h.reset();   // the end of the run: its settings flushed to disk
      const auto t1 = std::chrono::steady_clock::now();
      exitMs += std::chrono::duration<double, std::milli>(t1 - e0).count();
      wallMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
    qm::takeEvents();
  }
  st.counters["level_ms"] = st.iterations() ? wallMs / static_cast<double>(st.iterations()) : 0;
  st.counters["x_real_time"] = wallMs > 0 ? gameMs / wallMs : 0;
  // The same without the two runs' ends (their flush to disk, made once a
  // session), and the ends' share of the time per level in ms.
  st.counters["x_real_time_in_play"] = wallMs > exitMs ? gameMs / (wallMs - exitMs) : 0;
  st.counters["exit_ms"] = st.iterations() ? exitMs / static_cast<double>(st.iterations()) : 0;
  qm::Files::setBackgroundWrites(false);
  std::error_code ec;
  fs::remove_all(dir, ec);
  qm::setConsoleEcho(true);
}

void BM_WholeLevel_Disk(benchmark::State& st) {
  const char* env = std::getenv("QM_BENCH_DATA");
  wholeLevel(st, env && *env ? fs::path(env) : fs::current_path());
}
BENCHMARK(BM_WholeLevel_Disk)->Unit(benchmark::kMillisecond);

void BM_WholeLevel_Memory(benchmark::State& st) {
  if (!fs::is_directory("/dev/shm")) {
    st.SkipWithError("no /dev/shm");
    return;
  }
  wholeLevel(st, "/dev/shm");
}
BENCHMARK(BM_WholeLevel_Memory)->Unit(benchmark::kMillisecond);

}  // namespace
