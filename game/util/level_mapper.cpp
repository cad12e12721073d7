// The level table as data: one row per level, each naming only the
// parameters that differ from their defaults (the defaults are LevelRow's).
#include "game/util/level_mapper.h"

#include <array>

namespace level_mapper {

namespace {

// Levels 1..35 in order; a chest level (7, 14, ...) has nothing of its own.
constexpr std::array<LevelRow, 35> kRows = {{
    /*  1 */ {.num_fireballs_on_bridge = 1, .num_of_items_in_cave = 6, .num_of_spiders_in_cave = 1,
              .spider_speed = 3},
    /*  2 */ {.num_fireballs_on_bridge = 2, .trap_door_active = true, .num_of_items_in_cave = 8,
              .spider_speed = 3, .num_of_orges_in_cave = 1},
    /*  3 */ {.num_fireballs_on_bridge = 1, .trap_door_active = true, .num_spikes_on_bridge = 1,
              .num_of_items_in_cave = 15, .num_of_spiders_in_cave = 1, .spider_speed = 4},
    /*  4 */ {.num_fireballs_on_bridge = 2, .num_spikes_on_bridge = 1, .spike_1_x = 0.5,
              .spike_2_x = 0.5, .spike_3_x = 0.5, .num_of_items_in_cave = 10,
              .dragon_visible = true, .spider_speed = 3},
    /*  5 */ {.num_fireballs_on_bridge = 1, .trap_door_active = true, .num_spikes_on_bridge = 2,
              .spike_1_x = 0.65, .spike_2_x = 0.45, .spike_3_x = 0.5, .num_of_items_in_cave = 12,
              .num_of_spiders_in_cave = 1, .spider_speed = 2, .num_of_orges_in_cave = 1,
              .orge_speed = 1},
    /*  6 */ {.num_fireballs_on_bridge = 2, .bridge_fb_reversed = true, .num_spikes_on_bridge = 3,
              .spike_1_x = 0.29, .spike_2_x = 0.79, .spike_3_x = 0.5, .dragon_visible = true,
              .num_of_spiders_in_cave = 1, .spider_speed = 3, .orge_speed = 1},
    /*  7 */ {},
    /*  8 */ {.num_fireballs_on_bridge = 1, .trap_door_active = true, .num_bugs_on_bridge = 1,
              .num_of_items_in_cave = 10, .num_of_spiders_in_cave = 1, .spider_speed = 5},
    /*  9 */ {.num_fireballs_on_bridge = 1, .num_spikes_on_bridge = 1, .spike_1_x = 0.5,
              .num_bugs_on_bridge = 2, .bug_1_x = 0.4, .bug_2_x = 0.6, .num_of_items_in_cave = 14,
              .num_of_slugs_in_cave = 1},
    /* 10 */ {.num_fireballs_on_bridge = 2, .bridge_fb_reversed = true, .trap_door_active = true,
              .num_spikes_on_bridge = 2, .spike_1_x = 0.2, .spike_2_x = 0.4,
              .num_bugs_on_bridge = 1, .bug_1_x = 0.8, .num_of_items_in_cave = 12,
              .dragon_visible = true},
    /* 11 */ {.num_fireballs_on_bridge = 2, .num_spikes_on_bridge = 3, .spike_1_x = 0.4,
              .spike_2_x = 0.34, .spike_3_x = 0.75, .num_bugs_on_bridge = 2, .bug_1_x = 0.9,
              .bug_1_speed = 2, .bug_2_x = 0.525, .bug_2_speed = 4, .bug_2_reversed = false,
              .num_of_items_in_cave = 8, .num_of_spiders_in_cave = 1, .spider_speed = 2,
              .num_of_slugs_in_cave = 1, .slug_speed = 0.5},
    /* 12 */ {.num_fireballs_on_bridge = 2, .bridge_fb_reversed = true, .trap_door_active = true,
              .num_spikes_on_bridge = 1, .spike_1_x = 0.5, .num_bugs_on_bridge = 2, .bug_1_x = 0.8,
              .bug_1_speed = 2, .bug_2_x = 0.75, .bug_2_speed = 2, .num_of_items_in_cave = 12,
              .num_of_slugs_in_cave = 1, .num_of_orges_in_cave = 1},
    /* 13 */ {.num_fireballs_on_bridge = 1, .trap_door_active = true, .num_spikes_on_bridge = 2,
              .spike_1_x = 0.32, .spike_2_x = 0.4, .spike_3_x = 0.24, .num_bugs_on_bridge = 2,
              .bug_1_x = 0.25, .bug_1_reversed = true, .bug_2_x = 0.53, .bug_2_reversed = false,
              .dragon_visible = true, .num_of_slugs_in_cave = 1, .slug_speed = 0.5},
    /* 14 */ {},
    /* 15 */ {.num_oinkers = 1, .oinker_1_start_pos = 0.6, .oinker_1_stop_pos = 0.4,
              .oinker_2_start_pos = 0.6, .oinker_2_stop_pos = 0.4, .num_of_items_in_cave = 10,
              .num_of_orges_in_cave = 1, .orge_speed = 1.5},
    /* 16 */ {.num_fireballs_on_bridge = 2, .num_spikes_on_bridge = 2, .spike_2_x = 0.63,
              .num_oinkers = 1, .oinker_1_start_pos = 0.3, .oinker_1_stop_pos = 0.2,
              .oinker_2_start_pos = 0.3, .oinker_2_stop_pos = 0.2, .num_of_items_in_cave = 12,
              .num_of_spiders_in_cave = 1, .spider_speed = 4, .num_skeletons = 1},
    /* 17 */ {.num_fireballs_on_bridge = 1, .trap_door_active = true, .num_spikes_on_bridge = 1,
              .spike_1_x = 0.25, .num_bugs_on_bridge = 1, .bug_1_x = 0.85, .bug_1_reversed = true,
              .num_oinkers = 1, .oinker_1_start_pos = 0.55, .oinker_2_start_pos = 0.55,
              .num_of_items_in_cave = 16, .dragon_visible = true},
    /* 18 */ {.num_fireballs_on_bridge = 2, .bridge_fb_reversed = true, .num_spikes_on_bridge = 2,
              .spike_1_x = 0.5, .spike_2_x = 0.7, .spike_3_x = 0.3, .num_oinkers = 1,
              .oinker_1_start_pos = 0.8, .oinker_1_stop_pos = 0.15, .oinker_1_speed = 2,
              .oinker_2_start_pos = 0.8, .oinker_2_stop_pos = 0.15, .oinker_2_speed = 2,
              .num_of_slugs_in_cave = 1, .num_skeletons = 2, .skeleton_1_placement = 0.3,
              .skeleton_2_placement = 0.7},
    /* 19 */ {.num_fireballs_on_bridge = 1, .num_bugs_on_bridge = 2, .bug_1_x = 0.85,
              .bug_2_x = 0.15, .bug_2_reversed = false, .num_oinkers = 2,
              .oinker_1_start_pos = 0.75, .oinker_1_stop_pos = 0.6, .oinker_1_speed = 0.5,
              .oinker_2_start_pos = 0.4, .oinker_2_stop_pos = 0.25, .oinker_2_speed = 0.5,
              .num_of_items_in_cave = 11, .num_of_orges_in_cave = 1, .num_skeletons = 2,
              .skeleton_1_speed = 3, .skeleton_2_speed = 3, .skeleton_1_placement = 0.6,
              .skeleton_2_placement = 0.8},
    /* 20 */ {.num_fireballs_on_bridge = 1, .trap_door_active = true, .num_spikes_on_bridge = 3,
              .spike_1_x = 0.2, .spike_2_x = 0.3, .spike_3_x = 0.45, .num_oinkers = 1,
              .oinker_1_start_pos = 0.4, .oinker_1_stop_pos = 0.3, .num_of_items_in_cave = 15,
              .dragon_visible = true, .num_skeletons = 2, .skeleton_1_speed = 1,
              .skeleton_2_speed = 3, .skeleton_1_placement = 0.4, .skeleton_2_placement = 0.9},
    /* 21 */ {},
    /* 22 */ {.trap_door_active = true, .num_eagles_on_bridge = 1, .num_of_items_in_cave = 8,
              .num_of_slugs_in_cave = 1, .num_of_knights_in_cave = 1},
    /* 23 */ {.num_fireballs_on_bridge = 1, .num_spikes_on_bridge = 2, .spike_1_x = 0.45,
              .spike_2_x = 0.65, .num_eagles_on_bridge = 2, .num_of_items_in_cave = 12,
              .dragon_visible = true, .num_of_orges_in_cave = 1, .num_of_knights_in_cave = 1,
              .knight_1_speed = 1.5},
    /* 24 */ {.num_fireballs_on_bridge = 2, .trap_door_active = true, .num_spikes_on_bridge = 1,
              .spike_1_x = 0.73, .num_eagles_on_bridge = 2, .eagle_1_speed = 0.5,
              .eagle_2_speed = 1.5, .eagle_freq = 1.5, .num_of_spiders_in_cave = 1,
              .spider_speed = 2, .num_skeletons = 2, .skeleton_2_speed = 3,
              .skeleton_1_placement = 0.15, .skeleton_2_placement = 0.85},
    /* 25 */ {.num_fireballs_on_bridge = 1, .num_spikes_on_bridge = 1, .spike_1_x = 0.5,
              .num_eagles_on_bridge = 1, .eagle_1_speed = 2, .num_oinkers = 1,
              .oinker_1_start_pos = 0.9, .oinker_1_stop_pos = 0.7, .oinker_1_speed = 0.5,
              .num_of_items_in_cave = 15, .dragon_visible = true, .num_of_spiders_in_cave = 1,
              .spider_speed = 1, .num_of_knights_in_cave = 1, .knight_1_speed = 1.5,
              .knight_1_radius = 0.2},
    /* 26 */ {.num_fireballs_on_bridge = 2, .bridge_fb_reversed = true, .trap_door_active = true,
              .num_spikes_on_bridge = 3, .spike_1_x = 0.25, .spike_2_x = 0.3, .spike_3_x = 0.65,
              .num_bugs_on_bridge = 2, .bug_1_x = 0.6, .bug_1_speed = 1.5, .bug_2_speed = 1.5,
              .num_of_items_in_cave = 10, .num_of_slugs_in_cave = 1, .slug_speed = 3},
    /* 27 */ {.num_fireballs_on_bridge = 1, .num_eagles_on_bridge = 1, .eagle_1_speed = 3,
              .eagle_2_speed = 3, .num_oinkers = 2, .oinker_1_start_pos = 0.45,
              .oinker_1_stop_pos = 0.25, .oinker_2_start_pos = 0.75, .oinker_2_stop_pos = 0.55,
              .num_of_items_in_cave = 12, .dragon_visible = true, .num_skeletons = 1,
              .skeleton_1_speed = 3, .skeleton_1_placement = 0.7, .num_of_knights_in_cave = 1,
              .knight_1_speed = 3, .knight_1_radius = 0.3},
    /* 28 */ {},
    /* 29 */ {.num_fireballs_on_bridge = 2, .bridge_fb_reversed = true, .trap_door_active = true,
              .num_spikes_on_bridge = 1, .spike_1_x = 0.5, .dragon_visible = true,
              .num_of_spiders_in_cave = 1, .spider_speed = 3},
    /* 30 */ {.num_fireballs_on_bridge = 2, .bridge_fb_reversed = true, .trap_door_active = true,
              .num_spikes_on_bridge = 3, .spike_1_x = 0.2, .spike_2_x = 0.3, .spike_3_x = 0.4,
              .dragon_visible = true, .num_of_slugs_in_cave = 1, .num_of_knights_in_cave = 1,
              .knight_1_speed = 2},
    /* 31 */ {.num_fireballs_on_bridge = 2, .bridge_fb_reversed = true, .num_spikes_on_bridge = 1,
              .num_bugs_on_bridge = 2, .dragon_visible = true, .num_of_orges_in_cave = 1,
              .orge_speed = 1, .num_skeletons = 1, .skeleton_1_speed = 1.5,
              .skeleton_2_speed = 1.5},
    /* 32 */ {.num_fireballs_on_bridge = 2, .bridge_fb_reversed = true, .trap_door_active = true,
              .num_spikes_on_bridge = 2, .spike_1_x = 0.3, .spike_2_x = 0.7, .num_oinkers = 1,
              .oinker_1_start_pos = 0.65, .oinker_1_stop_pos = 0.35, .oinker_1_speed = 1.5,
              .oinker_2_speed = 1.5, .dragon_visible = true, .num_of_spiders_in_cave = 1,
              .spider_speed = 4, .num_of_knights_in_cave = 1, .knight_1_radius = 0.3},
    /* 33 */ {.num_fireballs_on_bridge = 2, .bridge_fb_reversed = true, .num_spikes_on_bridge = 1,
              .spike_1_x = 0.85, .num_bugs_on_bridge = 1, .bug_1_x = 0.25, .bug_1_speed = 4,
              .bug_1_reversed = true, .num_eagles_on_bridge = 2, .num_of_slugs_in_cave = 1,
              .slug_speed = 0.5, .num_of_orges_in_cave = 1, .num_skeletons = 2,
              .skeleton_1_placement = 0.25, .skeleton_2_placement = 0.35},
    /* 34 */ {.num_fireballs_on_bridge = 2, .bridge_fb_reversed = true, .trap_door_active = true,
              .num_spikes_on_bridge = 3, .spike_1_x = 0.5, .spike_2_x = 0.4, .spike_3_x = 0.3,
              .num_bugs_on_bridge = 1, .bug_1_x = 0.7, .num_eagles_on_bridge = 1,
              .eagle_1_speed = 1.5, .num_oinkers = 1, .oinker_1_start_pos = 0.125,
              .oinker_1_stop_pos = 0.025, .num_of_items_in_cave = 12, .dragon_visible = true,
              .num_of_spiders_in_cave = 1, .spider_speed = 1.5, .num_of_slugs_in_cave = 1,
              .slug_speed = 0.5, .num_skeletons = 1, .skeleton_1_speed = 3,
              .skeleton_1_placement = 0.95, .num_of_knights_in_cave = 1,
              .knight_1_speed = 1},
    /* 35 */ {},
}};

// A row with nothing overridden. It has static storage, so row() can hand out a reference to it
// just as it does for a table entry.
constexpr LevelRow kDefaults{};

}  // namespace

// The one place where a level number meets the table; the getters below all go through it. Levels
// count from 1 and the array from 0, so level 1 reads entry 0 and level 35 reads entry 34. Any
// other number, such as 0, -3 or 36, gets the defaults instead of an error, which means a wrong
// level number shows up only as a plain level. The reference points at constant data and stays
// valid for the whole run.
const LevelRow& row(int level) {
  // This test has to come before the lookup, because operator[] on std::array does not check its
  // index: level 0 would become -1 and then a huge std::size_t. The bound follows the array's
  // size, so a longer table needs no change here.
  if (level < 1 || level > static_cast<int>(kRows.size())) return kDefaults;
  return kRows[static_cast<std::size_t>(level - 1)];
}

// ---- bridge ----

int get_num_fireballs_on_bridge(int level) { return row(level).num_fireballs_on_bridge; }
// Levels that turn this on (6, 10, 12, 18, 26 and 29 to 34) all have two fireballs. Two fireballs
// alone do not imply it: levels 2, 4, 11, 16 and 24 have two and leave it unset.
bool is_bridge_fb_reversed(int level) { return row(level).bridge_fb_reversed; }
bool is_trap_door_active(int level) { return row(level).trap_door_active; }
// The count and the three positions are separate fields, and nothing here ties them together.
// Level 4 has a count of 1 but gives all three positions as 0.5, so a position does not show that
// a spike exists; the count has to be read as well.
int get_num_spikes_on_bridge(int level) { return row(level).num_spikes_on_bridge; }
// A row may have spikes and still leave this to the default: levels 3 and 31 count one spike
// without a position, and level 16 counts two but places only the second, at 0.63. Changing the
// default would therefore move spikes on those levels.
double get_spike_1_x(int level) { return row(level).spike_1_x; }
// Positions are not sorted by spike number. Level 5 has spike 1 at 0.65 and spike 2 at 0.45, and
// level 34 runs 0.5, 0.4, 0.3, so a caller must not expect rising values.
double get_spike_2_x(int level) { return row(level).spike_2_x; }
// Each row that counts three spikes (6, 11, 20, 26, 30 and 34) sets this itself. Levels 4, 5, 13
// and 18 set it too, with a lower count.
double get_spike_3_x(int level) { return row(level).spike_3_x; }
// The table goes no higher than 2, which matches the two sets of bug fields below. A third bug
// would need new fields and getters as well as a larger count. Level 31 has two bugs and takes
// their positions, speeds and directions from the defaults.
int get_num_bugs_on_bridge(int level) { return row(level).num_bugs_on_bridge; }
double get_bug_1_x(int level) { return row(level).bug_1_x; }
double get_bug_1_speed(int level) { return row(level).bug_1_speed; }
// Rows only ever write true here (levels 13, 17 and 33).
bool is_bug_1_reversed(int level) { return row(level).bug_1_reversed; }
double get_bug_2_x(int level) { return row(level).bug_2_x; }
double get_bug_2_speed(int level) { return row(level).bug_2_speed; }
// Unlike the first bug's flag, this one is only ever written as false (levels 11, 13 and 19). What
// an unset row returns must be looked up in LevelRow, not assumed to be false or to match bug 1.
bool is_bug_2_reversed(int level) { return row(level).bug_2_reversed; }
int get_num_eagles_on_bridge(int level) { return row(level).num_eagles_on_bridge; }
double get_eagle_1_speed(int level) { return row(level).eagle_1_speed; }
// Set for levels 24 and 27 only. Level 27 counts a single eagle, so its value of 3 here does not
// mean that a second one is present.
double get_eagle_2_speed(int level) { return row(level).eagle_2_speed; }
// One value for the whole level, not one per eagle. Only level 24 overrides it, with 1.5.
double get_eagle_freq(int level) { return row(level).eagle_freq; }
int get_num_oinkers(int level) { return row(level).num_oinkers; }
// In each row that sets both ends, the start is larger than the stop, as in level 15 with 0.6 and
// 0.4. A new row with the ends the other way round would be the first of its kind, so check the
// code that uses them.
double get_oinker_1_start_pos(int level) { return row(level).oinker_1_start_pos; }
// Level 17 sets a start of 0.55 but no stop, so its stop is the default and moves if that default
// changes.
double get_oinker_1_stop_pos(int level) { return row(level).oinker_1_stop_pos; }
double get_oinker_1_speed(int level) { return row(level).oinker_1_speed; }
// On the levels with two oinkers the stretches do not overlap: level 19 has 0.75 to 0.6 for the
// first and 0.4 to 0.25 for the second. Levels 15 to 18 count one oinker and repeat the first
// one's numbers here.
double get_oinker_2_start_pos(int level) { return row(level).oinker_2_start_pos; }
double get_oinker_2_stop_pos(int level) { return row(level).oinker_2_stop_pos; }
double get_oinker_2_speed(int level) { return row(level).oinker_2_speed; }
// No row sets this, so every level returns the same default, whether or not its dragon is visible.
double get_dragon_delay(int level) { return row(level).dragon_delay; }

// ---- cave ----

int get_num_of_items_in_cave(int level) { return row(level).num_of_items_in_cave; }
bool is_dragon_visible(int level) { return row(level).dragon_visible; }
// Rows that set this all use 1.
int get_num_of_spiders_in_cave(int level) { return row(level).num_of_spiders_in_cave; }
// Levels 2 and 4 set a speed of 3 without setting a spider count, so the speed says nothing about
// whether a spider is there. The table's speeds run from 1 to 5.
double get_spider_speed(int level) { return row(level).spider_speed; }
int get_num_of_slugs_in_cave(int level) { return row(level).num_of_slugs_in_cave; }
// May be a fraction: levels 11, 13, 33 and 34 use 0.5, while level 26 uses 3. Storing the result
// in an int would turn 0.5 into 0.
double get_slug_speed(int level) { return row(level).slug_speed; }
int get_num_of_orges_in_cave(int level) { return row(level).num_of_orges_in_cave; }
// Level 6 sets this to 1 without setting an orge count, so read the count first.
double get_orge_speed(int level) { return row(level).orge_speed; }
int get_num_skeletons(int level) { return row(level).num_skeletons; }
double get_skeleton_1_speed(int level) { return row(level).skeleton_1_speed; }
// Independent of skeleton 1's speed: level 20 has 1 for the first and 3 for the second, and level
// 24 overrides only the second.
double get_skeleton_2_speed(int level) { return row(level).skeleton_2_speed; }
double get_skeleton_1_placement(int level) { return row(level).skeleton_1_placement; }
double get_skeleton_2_placement(int level) { return row(level).skeleton_2_placement; }
// Neither disposition is set by any row, so the answer is the same for every level. The string is
// returned by value, so the caller has its own copy.
std::string get_skeleton_1_disposition(int level) { return row(level).skeleton_1_disposition; }
std::string get_skeleton_2_disposition(int level) { return row(level).skeleton_2_disposition; }
int get_num_of_knights_in_cave(int level) { return row(level).num_of_knights_in_cave; }
// Returns a speed and not a number of knights, in spite of the name; level 23 gives 1.5.
double get_num_of_knight_1_speed(int level) { return row(level).knight_1_speed; }
// Overridden on levels 25 (0.2), 27 (0.3) and 32 (0.3); the other knight levels use the default.
double get_num_of_knight_1_radius(int level) { return row(level).knight_1_radius; }
// The table has at most one knight per level and sets neither field of the second, so this getter
// and the next return defaults for every level.
double get_num_of_knight_2_speed(int level) { return row(level).knight_2_speed; }
double get_num_of_knight_2_radius(int level) { return row(level).knight_2_radius; }

}  // namespace level_mapper
