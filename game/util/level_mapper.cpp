// The level table as data: each parameter is its default plus the (level,
// value) entries of the levels that differ from it.
#include "game/util/level_mapper.h"

#include <span>

namespace level_mapper {

namespace {

template <class T>
struct Entry {
  int level;
  T value;
};
using IntEntry = Entry<int>;
using BoolEntry = Entry<bool>;
using RealEntry = Entry<double>;

// The entry's value for `level` if the parameter lists it, else `def`.
template <class T, class D>
T lookup(int level, D def, std::span<const Entry<T>> entries) {
  for (const Entry<T>& e : entries)
    if (e.level == level) return e.value;
  return static_cast<T>(def);
}

}  // namespace

// ---- bridge ----

int get_num_fireballs_on_bridge(int level) {
  static constexpr IntEntry kEntries[] = {{1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 1}, {6, 2}, {8, 1}, {9, 1}, {10, 2}, {11, 2}, {12, 2}, {13, 1}, {16, 2}, {17, 1}, {18, 2}, {19, 1}, {20, 1}, {23, 1}, {24, 2}, {25, 1}, {26, 2}, {27, 1}, {29, 2}, {30, 2}, {31, 2}, {32, 2}, {33, 2}, {34, 2}};
  return lookup<int>(level, 0, kEntries);
}
bool is_bridge_fb_reversed(int level) {
  static constexpr BoolEntry kEntries[] = {{6, true}, {10, true}, {12, true}, {18, true}, {26, true}, {29, true}, {30, true}, {31, true}, {32, true}, {33, true}, {34, true}};
  return lookup<bool>(level, false, kEntries);
}
bool is_trap_door_active(int level) {
  static constexpr BoolEntry kEntries[] = {{2, true}, {3, true}, {5, true}, {8, true}, {10, true}, {12, true}, {13, true}, {17, true}, {20, true}, {22, true}, {24, true}, {26, true}, {29, true}, {30, true}, {32, true}, {34, true}};
  return lookup<bool>(level, false, kEntries);
}
int get_num_spikes_on_bridge(int level) {
  static constexpr IntEntry kEntries[] = {{3, 1}, {4, 1}, {5, 2}, {6, 3}, {9, 1}, {10, 2}, {11, 3}, {12, 1}, {13, 2}, {16, 2}, {17, 1}, {18, 2}, {20, 3}, {23, 2}, {24, 1}, {25, 1}, {26, 3}, {29, 1}, {30, 3}, {31, 1}, {32, 2}, {33, 1}, {34, 3}};
  return lookup<int>(level, 0, kEntries);
}
double get_spike_1_x(int level) {
  static constexpr RealEntry kEntries[] = {{4, 0.5}, {5, 0.65}, {6, 0.29}, {9, 0.5}, {10, 0.2}, {11, 0.4}, {12, 0.5}, {13, 0.32}, {17, 0.25}, {18, 0.5}, {20, 0.2}, {23, 0.45}, {24, 0.73}, {25, 0.5}, {26, 0.25}, {29, 0.5}, {30, 0.2}, {32, 0.3}, {33, 0.85}, {34, 0.5}};
  return lookup<double>(level, 0.28, kEntries);
}
double get_spike_2_x(int level) {
  static constexpr RealEntry kEntries[] = {{4, 0.5}, {5, 0.45}, {6, 0.79}, {10, 0.4}, {11, 0.34}, {13, 0.4}, {16, 0.63}, {18, 0.7}, {20, 0.3}, {23, 0.65}, {26, 0.3}, {30, 0.3}, {32, 0.7}, {34, 0.4}};
  return lookup<double>(level, 0.28, kEntries);
}
double get_spike_3_x(int level) {
  static constexpr RealEntry kEntries[] = {{4, 0.5}, {5, 0.5}, {6, 0.5}, {11, 0.75}, {13, 0.24}, {18, 0.3}, {20, 0.45}, {26, 0.65}, {30, 0.4}, {34, 0.3}};
  return lookup<double>(level, 0.28, kEntries);
}
int get_num_bugs_on_bridge(int level) {
  static constexpr IntEntry kEntries[] = {{8, 1}, {9, 2}, {10, 1}, {11, 2}, {12, 2}, {13, 2}, {17, 1}, {19, 2}, {26, 2}, {31, 2}, {33, 1}, {34, 1}};
  return lookup<int>(level, 0, kEntries);
}
double get_bug_1_x(int level) {
  static constexpr RealEntry kEntries[] = {{9, 0.4}, {10, 0.8}, {11, 0.9}, {12, 0.8}, {13, 0.25}, {17, 0.85}, {19, 0.85}, {26, 0.6}, {33, 0.25}, {34, 0.7}};
  return lookup<double>(level, 0.5, kEntries);
}
double get_bug_1_speed(int level) {
  static constexpr RealEntry kEntries[] = {{11, 2}, {12, 2}, {26, 1.5}, {33, 4}};
  return lookup<double>(level, 3, kEntries);
}
bool is_bug_1_reversed(int level) {
  static constexpr BoolEntry kEntries[] = {{13, true}, {17, true}, {33, true}};
  return lookup<bool>(level, false, kEntries);
}
double get_bug_2_x(int level) {
  static constexpr RealEntry kEntries[] = {{9, 0.6}, {11, 0.525}, {12, 0.75}, {13, 0.53}, {19, 0.15}};
  return lookup<double>(level, 0.5, kEntries);
}
double get_bug_2_speed(int level) {
  static constexpr RealEntry kEntries[] = {{11, 4}, {12, 2}, {26, 1.5}};
  return lookup<double>(level, 3, kEntries);
}
bool is_bug_2_reversed(int level) {
  static constexpr BoolEntry kEntries[] = {{11, false}, {13, false}, {19, false}};
  return lookup<bool>(level, true, kEntries);
}
int get_num_eagles_on_bridge(int level) {
  static constexpr IntEntry kEntries[] = {{22, 1}, {23, 2}, {24, 2}, {25, 1}, {27, 1}, {33, 2}, {34, 1}};
  return lookup<int>(level, 0, kEntries);
}
double get_eagle_1_speed(int level) {
  static constexpr RealEntry kEntries[] = {{24, 0.5}, {25, 2}, {27, 3}, {34, 1.5}};
  return lookup<double>(level, 1, kEntries);
}
double get_eagle_2_speed(int level) {
  static constexpr RealEntry kEntries[] = {{24, 1.5}, {27, 3}};
  return lookup<double>(level, 1, kEntries);
}
double get_eagle_freq(int level) {
  static constexpr RealEntry kEntries[] = {{24, 1.5}};
  return lookup<double>(level, 1.25, kEntries);
}
int get_num_oinkers(int level) {
  static constexpr IntEntry kEntries[] = {{15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 2}, {20, 1}, {25, 1}, {27, 2}, {32, 1}, {34, 1}};
  return lookup<int>(level, 0, kEntries);
}
double get_oinker_1_start_pos(int level) {
  static constexpr RealEntry kEntries[] = {{15, 0.6}, {16, 0.3}, {17, 0.55}, {18, 0.8}, {19, 0.75}, {20, 0.4}, {25, 0.9}, {27, 0.45}, {32, 0.65}, {34, 0.125}};
  return lookup<double>(level, 0.5, kEntries);
}
double get_oinker_1_stop_pos(int level) {
  static constexpr RealEntry kEntries[] = {{15, 0.4}, {16, 0.2}, {18, 0.15}, {19, 0.6}, {20, 0.3}, {25, 0.7}, {27, 0.25}, {32, 0.35}, {34, 0.025}};
  return lookup<double>(level, 0.5, kEntries);
}
double get_oinker_1_speed(int level) {
  static constexpr RealEntry kEntries[] = {{18, 2}, {19, 0.5}, {25, 0.5}, {32, 1.5}};
  return lookup<double>(level, 1, kEntries);
}
double get_oinker_2_start_pos(int level) {
  static constexpr RealEntry kEntries[] = {{15, 0.6}, {16, 0.3}, {17, 0.55}, {18, 0.8}, {19, 0.4}, {27, 0.75}};
  return lookup<double>(level, 0.5, kEntries);
}
double get_oinker_2_stop_pos(int level) {
  static constexpr RealEntry kEntries[] = {{15, 0.4}, {16, 0.2}, {18, 0.15}, {19, 0.25}, {27, 0.55}};
  return lookup<double>(level, 0.5, kEntries);
}
double get_oinker_2_speed(int level) {
  static constexpr RealEntry kEntries[] = {{18, 2}, {19, 0.5}, {32, 1.5}};
  return lookup<double>(level, 1, kEntries);
}
double get_dragon_delay(int) { return 1; }   // no level differs

// ---- cave ----

int get_num_of_items_in_cave(int level) {
  static constexpr IntEntry kEntries[] = {{1, 6}, {2, 8}, {3, 15}, {4, 10}, {5, 12}, {8, 10}, {9, 14}, {10, 12}, {11, 8}, {12, 12}, {15, 10}, {16, 12}, {17, 16}, {19, 11}, {20, 15}, {22, 8}, {23, 12}, {25, 15}, {26, 10}, {27, 12}, {34, 12}};
  return lookup<int>(level, 19, kEntries);
}
bool is_dragon_visible(int level) {
  static constexpr BoolEntry kEntries[] = {{4, true}, {6, true}, {10, true}, {13, true}, {17, true}, {20, true}, {23, true}, {25, true}, {27, true}, {29, true}, {30, true}, {31, true}, {32, true}, {34, true}};
  return lookup<bool>(level, false, kEntries);
}
int get_num_of_spiders_in_cave(int level) {
  static constexpr IntEntry kEntries[] = {{1, 1}, {3, 1}, {5, 1}, {6, 1}, {8, 1}, {11, 1}, {16, 1}, {24, 1}, {25, 1}, {29, 1}, {32, 1}, {34, 1}};
  return lookup<int>(level, 0, kEntries);
}
double get_spider_speed(int level) {
  static constexpr RealEntry kEntries[] = {{1, 3}, {2, 3}, {3, 4}, {4, 3}, {5, 2}, {6, 3}, {8, 5}, {11, 2}, {16, 4}, {24, 2}, {25, 1}, {29, 3}, {32, 4}, {34, 1.5}};
  return lookup<double>(level, 0, kEntries);
}
int get_num_of_slugs_in_cave(int level) {
  static constexpr IntEntry kEntries[] = {{9, 1}, {11, 1}, {12, 1}, {13, 1}, {18, 1}, {22, 1}, {26, 1}, {30, 1}, {33, 1}, {34, 1}};
  return lookup<int>(level, 0, kEntries);
}
double get_slug_speed(int level) {
  static constexpr RealEntry kEntries[] = {{11, 0.5}, {13, 0.5}, {26, 3}, {33, 0.5}, {34, 0.5}};
  return lookup<double>(level, 1, kEntries);
}
int get_num_of_orges_in_cave(int level) {
  static constexpr IntEntry kEntries[] = {{2, 1}, {5, 1}, {12, 1}, {15, 1}, {19, 1}, {23, 1}, {31, 1}, {33, 1}};
  return lookup<int>(level, 0, kEntries);
}
double get_orge_speed(int level) {
  static constexpr RealEntry kEntries[] = {{5, 1}, {6, 1}, {15, 1.5}, {31, 1}};
  return lookup<double>(level, 0.5, kEntries);
}
int get_num_skeletons(int level) {
  static constexpr IntEntry kEntries[] = {{16, 1}, {18, 2}, {19, 2}, {20, 2}, {24, 2}, {27, 1}, {31, 1}, {33, 2}, {34, 1}};
  return lookup<int>(level, 0, kEntries);
}
double get_skeleton_1_speed(int level) {
  static constexpr RealEntry kEntries[] = {{19, 3}, {20, 1}, {27, 3}, {31, 1.5}, {34, 3}};
  return lookup<double>(level, 2, kEntries);
}
double get_skeleton_2_speed(int level) {
  static constexpr RealEntry kEntries[] = {{19, 3}, {20, 3}, {24, 3}, {31, 1.5}};
  return lookup<double>(level, 2, kEntries);
}
double get_skeleton_1_placement(int level) {
  static constexpr RealEntry kEntries[] = {{18, 0.3}, {19, 0.6}, {20, 0.4}, {24, 0.15}, {27, 0.7}, {33, 0.25}, {34, 0.95}};
  return lookup<double>(level, 0.5, kEntries);
}
double get_skeleton_2_placement(int level) {
  static constexpr RealEntry kEntries[] = {{18, 0.7}, {19, 0.8}, {20, 0.9}, {24, 0.85}, {33, 0.35}};
  return lookup<double>(level, 0.5, kEntries);
}
std::string get_skeleton_1_disposition(int) { return "vertical"; }
std::string get_skeleton_2_disposition(int) { return "vertical"; }
int get_num_of_knights_in_cave(int level) {
  static constexpr IntEntry kEntries[] = {{22, 1}, {23, 1}, {25, 1}, {27, 1}, {30, 1}, {32, 1}, {34, 1}};
  return lookup<int>(level, 0, kEntries);
}
double get_num_of_knight_1_speed(int level) {
  static constexpr RealEntry kEntries[] = {{23, 1.5}, {25, 1.5}, {27, 3}, {30, 2}, {34, 1}};
  return lookup<double>(level, 0.5, kEntries);
}
double get_num_of_knight_1_radius(int level) {
  static constexpr RealEntry kEntries[] = {{25, 0.2}, {27, 0.3}, {32, 0.3}};
  return lookup<double>(level, 0.15, kEntries);
}
double get_num_of_knight_2_speed(int) { return 0.5; }   // no level differs
double get_num_of_knight_2_radius(int) { return 0.1; }   // no level differs

}  // namespace level_mapper
