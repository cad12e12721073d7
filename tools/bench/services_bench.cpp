// Cost of the services the screens call at their events: a settings access
// (one synchronous whole-file rewrite), a one-shot sound (its `muted` read
// included) and the level-table queries a screen makes when it is built.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "game/main.h"
#include "game/util/level_mapper.h"
#include "game/util/settings_mgr.h"
#include "game/util/sfx_mgr.h"

namespace {

namespace fs = std::filesystem;

// A documents directory holding the dozen keys a played game has stored.
struct SettingsDir {
  SettingsDir() {
    std::string tmpl = (fs::temp_directory_path() / "qm-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
    settings_mgr::set_documents_dir(path);
    for (const char* k : {"on_deck", "level", "total", "coins", "keys", "cherries", "apples", "gems",
                          "deaths", "die_cnt_on_this_screen"})
      settings_mgr::putSetting(k, 12);
    settings_mgr::putSetting("muted", false);
  }
  ~SettingsDir() {
    settings_mgr::set_documents_dir("");
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

void BM_SettingsPut(benchmark::State& state) {
  SettingsDir dir;
  long long i = 0;
  for (auto _ : state) settings_mgr::putSetting("total", ++i);
}
BENCHMARK(BM_SettingsPut)->Unit(benchmark::kMicrosecond);

void BM_SettingsGetStored(benchmark::State& state) {
  SettingsDir dir;
  for (auto _ : state) benchmark::DoNotOptimize(settings_mgr::getInt("level", 1));
}
BENCHMARK(BM_SettingsGetStored)->Unit(benchmark::kMicrosecond);

void BM_SettingsFirstLoad(benchmark::State& state) {
  SettingsDir dir;
  for (auto _ : state) {
    settings_mgr::unload_for_tests();
    settings_mgr::set_documents_dir(dir.path);
    settings_mgr::load_settings();
  }
}
BENCHMARK(BM_SettingsFirstLoad)->Unit(benchmark::kMicrosecond);

void BM_OneShotSoundSilentBackend(benchmark::State& state) {
  const char* res = std::getenv("QM_ASSETS");
  SettingsDir dir;
  qm::EngineConfig c;
  c.documentsDir = dir.path;
  c.resourceDir = res ? res : QM_SOURCE_RES;
  auto eng = std::make_unique<qm::Engine>(c);
  game::reset_services(*eng);
  settings_mgr::set_documents_dir(dir.path);
  qm::setConsoleEcho(false);
  sfx_mgr::load();
  for (auto _ : state) {
    sfx_mgr::coin();
    qm::takeEvents();
  }
  eng.reset();
  game::release_services();
  qm::setConsoleEcho(true);
}
BENCHMARK(BM_OneShotSoundSilentBackend)->Unit(benchmark::kMicrosecond);

void BM_LevelTableAllQueriesAllLevels(benchmark::State& state) {
  using namespace level_mapper;
  for (auto _ : state) {
    double sum = 0;
    for (int l = 1; l <= 35; ++l) {
      sum += get_num_fireballs_on_bridge(l) + is_bridge_fb_reversed(l) + is_trap_door_active(l) +
             get_num_spikes_on_bridge(l) + get_spike_1_x(l) + get_spike_2_x(l) + get_spike_3_x(l) +
             get_num_bugs_on_bridge(l) + get_bug_1_x(l) + get_bug_1_speed(l) + is_bug_1_reversed(l) +
             get_bug_2_x(l) + get_bug_2_speed(l) + is_bug_2_reversed(l) + get_num_eagles_on_bridge(l) +
             get_eagle_1_speed(l) + get_eagle_2_speed(l) + get_eagle_freq(l) + get_num_oinkers(l) +
             get_oinker_1_start_pos(l) + get_oinker_1_stop_pos(l) + get_oinker_1_speed(l) +
             get_oinker_2_start_pos(l) + get_oinker_2_stop_pos(l) + get_oinker_2_speed(l) +
             get_dragon_delay(l) + get_num_of_items_in_cave(l) + is_dragon_visible(l) +
             get_num_of_spiders_in_cave(l) + get_spider_speed(l) + get_num_of_slugs_in_cave(l) +
             get_slug_speed(l) + get_num_of_orges_in_cave(l) + get_orge_speed(l) + get_num_skeletons(l) +
             get_skeleton_1_speed(l) + get_skeleton_2_speed(l) + get_skeleton_1_placement(l) +
             get_skeleton_2_placement(l) + get_num_of_knights_in_cave(l) + get_num_of_knight_1_speed(l) +
             get_num_of_knight_1_radius(l) + get_num_of_knight_2_speed(l) + get_num_of_knight_2_radius(l);
      sum += get_skeleton_1_disposition(l).size() + get_skeleton_2_disposition(l).size();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_LevelTableAllQueriesAllLevels)->Unit(benchmark::kMicrosecond);

}  // namespace
