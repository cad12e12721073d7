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
