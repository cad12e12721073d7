// Level numbering and the progress operations the screens call.
#pragma once
#include "engine/types.h"

namespace progress {
int world_of(int level);      // 1..5 by the chained tests n <= 7, 14, 21, 28, 35 (36 -> 5)
int stage_of(int level);      // level - 7 (world - 1)
bool is_mirrored(int level);  // even levels run right to left
qm::Color world_colour(int world);   // 1 purple, 2 red, 3 blue, 4 white, 5 green

// Picker: stores on_deck = 7 (page - 1) + stage and returns it.
int choose_level(int page, int stage);
// Cave exit of level n: die count 0, on_deck = n + 1, raise level (badge qlm002 at 18). Returns n + 1.
int advance_after_cave(int n);
// Chest of level n: on_deck = n + 1, raise level. Returns n + 1.
int advance_after_chest(int n);
// Picker show: carried counts, deaths and die_cnt_on_this_screen to 0.
void enter_picker();
// Completion screen: level = 1, on_deck = 1.
void restart_game();
}  // namespace progress
