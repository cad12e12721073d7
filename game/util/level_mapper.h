// The level table: for each level number (1..35) the traps and creatures of
// the bridge and the cave, their positions and speeds, and the cave's pickup
// target. Every function is a pure lookup: the value listed for the level if
// there is one, else the parameter's default. Levels without an entry (the
// stage-7 levels, 0, 36, negatives) get the defaults.
//
// Units: positions are fractions of the content width W (bridge positions are
// for a left-to-right level; the bridge mirrors them on even levels, oinker
// positions excepted), speeds are content units per frame tick, the dragon
// delay is in milliseconds, counts are small non-negative integers.
#pragma once
#include <string>

namespace level_mapper {

// One level's row of the table: every parameter, at its default unless the
// level gives another value.
struct LevelRow {
  // ---- bridge ----
  int num_fireballs_on_bridge = 0;               // 0..2
  bool bridge_fb_reversed = false;               // first fireball from the hero's side
  bool trap_door_active = false;
  int num_spikes_on_bridge = 0;                  // 0..3
  double spike_1_x = 0.28;                       // fraction of W, mirrored
  double spike_2_x = 0.28;
  double spike_3_x = 0.28;
  int num_bugs_on_bridge = 0;                    // 0..2
  double bug_1_x = 0.5;                          // fraction of W, mirrored
  double bug_1_speed = 3;                        // step divisor (larger = slower)
  bool bug_1_reversed = false;
  double bug_2_x = 0.5;
  double bug_2_speed = 3;
  bool bug_2_reversed = true;
  int num_eagles_on_bridge = 0;                  // 0..2
  double eagle_1_speed = 1;                      // units per tick
  double eagle_2_speed = 1;
  double eagle_freq = 1.25;                      // wrap-around bound f
  int num_oinkers = 0;                           // 0..2
  double oinker_1_start_pos = 0.5;               // fraction of W, not mirrored
  double oinker_1_stop_pos = 0.5;
  double oinker_1_speed = 1;
  double oinker_2_start_pos = 0.5;
  double oinker_2_stop_pos = 0.5;
  double oinker_2_speed = 1;
  double dragon_delay = 1;                       // milliseconds
  // ---- cave ----
  int num_of_items_in_cave = 19;                 // pickup target N
  bool dragon_visible = false;
  int num_of_spiders_in_cave = 0;                // 0..1
  double spider_speed = 0;
  int num_of_slugs_in_cave = 0;                  // 0..1
  double slug_speed = 1;
  int num_of_orges_in_cave = 0;                  // 0..1
  double orge_speed = 0.5;
  int num_skeletons = 0;                         // 0..2
  double skeleton_1_speed = 2;
  double skeleton_2_speed = 2;
  double skeleton_1_placement = 0.5;             // fraction of W
  double skeleton_2_placement = 0.5;
  const char* skeleton_1_disposition = "vertical";
  const char* skeleton_2_disposition = "vertical";
  int num_of_knights_in_cave = 0;                // 0..1
  double knight_1_speed = 0.5;
  double knight_1_radius = 0.15;          // patrol margin r
  double knight_2_speed = 0.5;
  double knight_2_radius = 0.1;
};

// The row of `level` (1..35); any other number, and a chest level, reads the
// defaults.
const LevelRow& row(int level);

// Each parameter by its own name, reading row(level): the field of the same
// name without get_ or is_ (the knights' speeds and radii without num_of_).

// ---- bridge ----
int get_num_fireballs_on_bridge(int level);    // 0..2
bool is_bridge_fb_reversed(int level);         // first fireball from the hero's side
bool is_trap_door_active(int level);
int get_num_spikes_on_bridge(int level);       // 0..3
double get_spike_1_x(int level);               // fraction of W, mirrored
double get_spike_2_x(int level);
double get_spike_3_x(int level);
int get_num_bugs_on_bridge(int level);         // 0..2
double get_bug_1_x(int level);                 // fraction of W, mirrored
double get_bug_1_speed(int level);             // step divisor (larger = slower)
bool is_bug_1_reversed(int level);
double get_bug_2_x(int level);
double get_bug_2_speed(int level);
bool is_bug_2_reversed(int level);
int get_num_eagles_on_bridge(int level);       // 0..2
double get_eagle_1_speed(int level);           // units per tick
double get_eagle_2_speed(int level);
double get_eagle_freq(int level);              // wrap-around bound f
int get_num_oinkers(int level);                // 0..2
double get_oinker_1_start_pos(int level);      // fraction of W, not mirrored
double get_oinker_1_stop_pos(int level);
double get_oinker_1_speed(int level);
double get_oinker_2_start_pos(int level);
double get_oinker_2_stop_pos(int level);
double get_oinker_2_speed(int level);
double get_dragon_delay(int level);            // milliseconds

// ---- cave ----
int get_num_of_items_in_cave(int level);       // pickup target N
bool is_dragon_visible(int level);
int get_num_of_spiders_in_cave(int level);     // 0..1
double get_spider_speed(int level);
int get_num_of_slugs_in_cave(int level);       // 0..1
double get_slug_speed(int level);
int get_num_of_orges_in_cave(int level);       // 0..1
double get_orge_speed(int level);
int get_num_skeletons(int level);              // 0..2
double get_skeleton_1_speed(int level);
double get_skeleton_2_speed(int level);
double get_skeleton_1_placement(int level);    // fraction of W
double get_skeleton_2_placement(int level);
std::string get_skeleton_1_disposition(int level);  // "vertical"
std::string get_skeleton_2_disposition(int level);
int get_num_of_knights_in_cave(int level);     // 0..1
double get_num_of_knight_1_speed(int level);
double get_num_of_knight_1_radius(int level);  // patrol margin r
double get_num_of_knight_2_speed(int level);
double get_num_of_knight_2_radius(int level);

}  // namespace level_mapper
