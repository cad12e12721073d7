// The level table: every parameter's default and every level that differs,
// checked for all levels 1..35 and for numbers outside the game.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/util/level_mapper.h"

namespace {

using nlohmann::json;

struct Row {
  const char* name;
  std::function<json(int)> query;
  const char* def;       // JSON text of the default
  const char* entries;   // "level: value, ..." or "level, level: value" or "none"
};
#define ROW(fn, def, entries) Row{#fn, [](int l) { return json(level_mapper::fn(l)); }, def, entries}

// Each parameter as the level design lists it: the default, then the levels
// whose value differs.
const Row kTable[] = {
    ROW(get_num_fireballs_on_bridge, R"(0)", "1: 1, 2: 2, 3: 1, 4: 2, 5: 1, 6: 2, 8: 1, 9: 1, 10: 2, 11: 2, 12: 2, 13: 1, 16: 2, 17: 1, 18: 2, 19: 1, 20: 1, 23: 1, 24: 2, 25: 1, 26: 2, 27: 1, 29: 2, 30: 2, 31: 2, 32: 2, 33: 2, 34: 2"),
    ROW(is_bridge_fb_reversed, R"(false)", "6, 10, 12, 18, 26, 29, 30, 31, 32, 33, 34: true"),
    ROW(is_trap_door_active, R"(false)", "2, 3, 5, 8, 10, 12, 13, 17, 20, 22, 24, 26, 29, 30, 32, 34: true"),
    ROW(get_num_spikes_on_bridge, R"(0)", "3: 1, 4: 1, 5: 2, 6: 3, 9: 1, 10: 2, 11: 3, 12: 1, 13: 2, 16: 2, 17: 1, 18: 2, 20: 3, 23: 2, 24: 1, 25: 1, 26: 3, 29: 1, 30: 3, 31: 1, 32: 2, 33: 1, 34: 3"),
    ROW(get_spike_1_x, R"(0.28)", "4: 0.5, 5: 0.65, 6: 0.29, 9: 0.5, 10: 0.2, 11: 0.4, 12: 0.5, 13: 0.32, 17: 0.25, 18: 0.5, 20: 0.2, 23: 0.45, 24: 0.73, 25: 0.5, 26: 0.25, 29: 0.5, 30: 0.2, 32: 0.3, 33: 0.85, 34: 0.5"),
    ROW(get_spike_2_x, R"(0.28)", "4: 0.5, 5: 0.45, 6: 0.79, 10: 0.4, 11: 0.34, 13: 0.4, 16: 0.63, 18: 0.7, 20: 0.3, 23: 0.65, 26: 0.3, 30: 0.3, 32: 0.7, 34: 0.4"),
    ROW(get_spike_3_x, R"(0.28)", "4: 0.5, 5: 0.5, 6: 0.5, 11: 0.75, 13: 0.24, 18: 0.3, 20: 0.45, 26: 0.65, 30: 0.4, 34: 0.3"),
    ROW(get_num_bugs_on_bridge, R"(0)", "8: 1, 9: 2, 10: 1, 11: 2, 12: 2, 13: 2, 17: 1, 19: 2, 26: 2, 31: 2, 33: 1, 34: 1"),
    ROW(get_bug_1_x, R"(0.5)", "9: 0.4, 10: 0.8, 11: 0.9, 12: 0.8, 13: 0.25, 17: 0.85, 19: 0.85, 26: 0.6, 33: 0.25, 34: 0.7"),
    ROW(get_bug_1_speed, R"(3)", "11: 2, 12: 2, 26: 1.5, 33: 4"),
    ROW(is_bug_1_reversed, R"(false)", "13, 17, 33: true"),
    ROW(get_bug_2_x, R"(0.5)", "9: 0.6, 11: 0.525, 12: 0.75, 13: 0.53, 19: 0.15"),
    ROW(get_bug_2_speed, R"(3)", "11: 4, 12: 2, 26: 1.5"),
    ROW(is_bug_2_reversed, R"(true)", "11, 13, 19: false"),
    ROW(get_num_eagles_on_bridge, R"(0)", "22: 1, 23: 2, 24: 2, 25: 1, 27: 1, 33: 2, 34: 1"),
    ROW(get_eagle_1_speed, R"(1)", "24: 0.5, 25: 2, 27: 3, 34: 1.5"),
    ROW(get_eagle_2_speed, R"(1)", "24: 1.5, 27: 3"),
    ROW(get_eagle_freq, R"(1.25)", "24: 1.5"),
    ROW(get_num_oinkers, R"(0)", "15: 1, 16: 1, 17: 1, 18: 1, 19: 2, 20: 1, 25: 1, 27: 2, 32: 1, 34: 1"),
    ROW(get_oinker_1_start_pos, R"(0.5)", "15: 0.6, 16: 0.3, 17: 0.55, 18: 0.8, 19: 0.75, 20: 0.4, 25: 0.9, 27: 0.45, 32: 0.65, 34: 0.125"),
    ROW(get_oinker_1_stop_pos, R"(0.5)", "15: 0.4, 16: 0.2, 18: 0.15, 19: 0.6, 20: 0.3, 25: 0.7, 27: 0.25, 32: 0.35, 34: 0.025"),
    ROW(get_oinker_1_speed, R"(1)", "18: 2, 19: 0.5, 25: 0.5, 32: 1.5"),
    ROW(get_oinker_2_start_pos, R"(0.5)", "15: 0.6, 16: 0.3, 17: 0.55, 18: 0.8, 19: 0.4, 27: 0.75"),
    ROW(get_oinker_2_stop_pos, R"(0.5)", "15: 0.4, 16: 0.2, 18: 0.15, 19: 0.25, 27: 0.55"),
    ROW(get_oinker_2_speed, R"(1)", "18: 2, 19: 0.5, 32: 1.5"),
    ROW(get_dragon_delay, R"(1)", "none"),
    ROW(get_num_of_items_in_cave, R"(19)", "1: 6, 2: 8, 3: 15, 4: 10, 5: 12, 8: 10, 9: 14, 10: 12, 11: 8, 12: 12, 15: 10, 16: 12, 17: 16, 19: 11, 20: 15, 22: 8, 23: 12, 25: 15, 26: 10, 27: 12, 34: 12"),
    ROW(is_dragon_visible, R"(false)", "4, 6, 10, 13, 17, 20, 23, 25, 27, 29, 30, 31, 32, 34: true"),
    ROW(get_num_of_spiders_in_cave, R"(0)", "1: 1, 3: 1, 5: 1, 6: 1, 8: 1, 11: 1, 16: 1, 24: 1, 25: 1, 29: 1, 32: 1, 34: 1"),
    ROW(get_spider_speed, R"(0)", "1: 3, 2: 3, 3: 4, 4: 3, 5: 2, 6: 3, 8: 5, 11: 2, 16: 4, 24: 2, 25: 1, 29: 3, 32: 4, 34: 1.5"),
    ROW(get_num_of_slugs_in_cave, R"(0)", "9: 1, 11: 1, 12: 1, 13: 1, 18: 1, 22: 1, 26: 1, 30: 1, 33: 1, 34: 1"),
    ROW(get_slug_speed, R"(1)", "11: 0.5, 13: 0.5, 26: 3, 33: 0.5, 34: 0.5"),
    ROW(get_num_of_orges_in_cave, R"(0)", "2: 1, 5: 1, 12: 1, 15: 1, 19: 1, 23: 1, 31: 1, 33: 1"),
    ROW(get_orge_speed, R"(0.5)", "5: 1, 6: 1, 15: 1.5, 31: 1"),
    ROW(get_num_skeletons, R"(0)", "16: 1, 18: 2, 19: 2, 20: 2, 24: 2, 27: 1, 31: 1, 33: 2, 34: 1"),
    ROW(get_skeleton_1_speed, R"(2)", "19: 3, 20: 1, 27: 3, 31: 1.5, 34: 3"),
    ROW(get_skeleton_2_speed, R"(2)", "19: 3, 20: 3, 24: 3, 31: 1.5"),
    ROW(get_skeleton_1_placement, R"(0.5)", "18: 0.3, 19: 0.6, 20: 0.4, 24: 0.15, 27: 0.7, 33: 0.25, 34: 0.95"),
    ROW(get_skeleton_2_placement, R"(0.5)", "18: 0.7, 19: 0.8, 20: 0.9, 24: 0.85, 33: 0.35"),
    ROW(get_skeleton_1_disposition, R"("vertical")", "none"),
    ROW(get_skeleton_2_disposition, R"("vertical")", "none"),
    ROW(get_num_of_knights_in_cave, R"(0)", "22: 1, 23: 1, 25: 1, 27: 1, 30: 1, 32: 1, 34: 1"),
    ROW(get_num_of_knight_1_speed, R"(0.5)", "23: 1.5, 25: 1.5, 27: 3, 30: 2, 34: 1"),
    ROW(get_num_of_knight_1_radius, R"(0.15)", "25: 0.2, 27: 0.3, 32: 0.3"),
    ROW(get_num_of_knight_2_speed, R"(0.5)", "none"),
    ROW(get_num_of_knight_2_radius, R"(0.1)", "none"),
};

// "1: 1, 2: 2" or "6, 10, 12: true" (several levels sharing one value) or "none".
std::map<int, json> parse_entries(const std::string& text) {
  std::map<int, json> out;
  if (text == "none") return out;
  std::vector<int> pending;
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, ',')) {
    const auto colon = item.find(':');
    pending.push_back(std::stoi(item.substr(0, colon)));
    if (colon == std::string::npos) continue;
    const json v = json::parse(item.substr(colon + 1));
    for (int l : pending) out[l] = v;
    pending.clear();
  }
  EXPECT_TRUE(pending.empty()) << "levels without a value in: " << text;
  return out;
}

// Every query the header declares has its row above, and every row names a
// query of the header: a parameter added to the game without its levels
// written down here fails.
TEST(LevelTable, ListsEveryQueryOfTheHeader) {
  const std::string path = std::string(QM_SOURCE_RES) + "/../game/util/level_mapper.h";
  std::ifstream in(path);
  ASSERT_TRUE(in) << "cannot read " << path;
  std::set<std::string> declared;
  const std::regex query(R"(^(int|bool|double|std::string) (\w+)\(int level\);)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, query)) declared.insert(m[2]);
  }
  std::set<std::string> listed;
  for (const Row& r : kTable) EXPECT_TRUE(listed.insert(r.name).second) << r.name << " listed twice";
  for (const std::string& n : declared) EXPECT_TRUE(listed.count(n)) << n << " has no row here";
  for (const std::string& n : listed) EXPECT_TRUE(declared.count(n)) << n << " is not in the header";
  EXPECT_EQ(declared.size(), 46u);
}

TEST(LevelTable, EveryLevelGetsItsEntryOrTheDefault) {
  for (const Row& r : kTable) {
    SCOPED_TRACE(r.name);
    const json def = json::parse(r.def);
    const auto entries = parse_entries(r.entries);
    for (const auto& [level, v] : entries) EXPECT_TRUE(level >= 1 && level <= 34) << level;
    for (int level = -3; level <= 40; ++level) {
      const auto it = entries.find(level);
      const json expected = it != entries.end() ? it->second : def;
      EXPECT_EQ(r.query(level), expected) << "level " << level;
    }
    EXPECT_EQ(r.query(1000), def);
    EXPECT_EQ(r.query(-1000), def);
  }
}

TEST(LevelTable, ChestLevelsAndLevelsOutsideTheGameRunOnDefaults) {
  for (int level : {0, 7, 14, 21, 28, 35, 36, -1}) {
    SCOPED_TRACE(level);
    for (const Row& r : kTable) EXPECT_EQ(r.query(level), json::parse(r.def)) << r.name;
  }
}

TEST(LevelTable, SampleLevels) {
  using namespace level_mapper;
  // Level 13: two spikes at 0.32 and 0.4; level 6: three at 0.29, 0.79, 0.5.
  EXPECT_EQ(get_num_spikes_on_bridge(13), 2);
  EXPECT_DOUBLE_EQ(get_spike_1_x(13), 0.32);
  EXPECT_DOUBLE_EQ(get_spike_2_x(13), 0.4);
  EXPECT_EQ(get_num_spikes_on_bridge(6), 3);
  EXPECT_DOUBLE_EQ(get_spike_1_x(6), 0.29);
  EXPECT_DOUBLE_EQ(get_spike_2_x(6), 0.79);
  EXPECT_DOUBLE_EQ(get_spike_3_x(6), 0.5);
  // Level 1: one fireball, no trap door or spikes; a spider at 3; 6 pickups.
  EXPECT_EQ(get_num_fireballs_on_bridge(1), 1);
  EXPECT_FALSE(is_trap_door_active(1));
  EXPECT_EQ(get_num_spikes_on_bridge(1), 0);
  EXPECT_EQ(get_num_of_spiders_in_cave(1), 1);
  EXPECT_DOUBLE_EQ(get_spider_speed(1), 3);
  EXPECT_EQ(get_num_of_items_in_cave(1), 6);
  // Level 34, the busiest.
  EXPECT_EQ(get_num_fireballs_on_bridge(34), 2);
  EXPECT_TRUE(is_bridge_fb_reversed(34));
  EXPECT_TRUE(is_trap_door_active(34));
  EXPECT_EQ(get_num_spikes_on_bridge(34), 3);
  EXPECT_EQ(get_num_bugs_on_bridge(34), 1);
  EXPECT_EQ(get_num_eagles_on_bridge(34), 1);
  EXPECT_EQ(get_num_oinkers(34), 1);
  EXPECT_DOUBLE_EQ(get_oinker_1_start_pos(34), 0.125);
  EXPECT_DOUBLE_EQ(get_oinker_1_stop_pos(34), 0.025);
  EXPECT_TRUE(is_dragon_visible(34));
  EXPECT_DOUBLE_EQ(get_spider_speed(34), 1.5);
  EXPECT_DOUBLE_EQ(get_slug_speed(34), 0.5);
  EXPECT_EQ(get_num_skeletons(34), 1);
  EXPECT_DOUBLE_EQ(get_skeleton_1_placement(34), 0.95);
  EXPECT_EQ(get_num_of_knights_in_cave(34), 1);
  EXPECT_EQ(get_num_of_items_in_cave(34), 12);
}

TEST(LevelTable, CountsStayWithinTheObjectsTheScreensHave) {
  struct Limit {
    const char* name;
    int (*count)(int);
    int max;
  };
  const Limit limits[] = {
      {"fireballs", level_mapper::get_num_fireballs_on_bridge, 2},
      {"spikes", level_mapper::get_num_spikes_on_bridge, 3},
      {"bugs", level_mapper::get_num_bugs_on_bridge, 2},
      {"eagles", level_mapper::get_num_eagles_on_bridge, 2},
      {"oinkers", level_mapper::get_num_oinkers, 2},
      {"spiders", level_mapper::get_num_of_spiders_in_cave, 1},
      {"slugs", level_mapper::get_num_of_slugs_in_cave, 1},
      {"orges", level_mapper::get_num_of_orges_in_cave, 1},
      {"skeletons", level_mapper::get_num_skeletons, 2},
      {"knights", level_mapper::get_num_of_knights_in_cave, 1},
  };
  for (const Limit& l : limits)
    for (int level = 1; level <= 35; ++level) {
      EXPECT_GE(l.count(level), 0) << l.name << " " << level;
      EXPECT_LE(l.count(level), l.max) << l.name << " " << level;
    }
}

}  // namespace
