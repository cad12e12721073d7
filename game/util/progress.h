// Level numbering and the progress operations the screens call.
#pragma once
#include <string>

#include "engine/types.h"

namespace qm {
class Engine;
}

namespace progress {
// The engine whose scene manager the operations below change scenes on and
// keep the scene variables in (null: none; game::reset_services() gives it).
void bind(qm::Engine* eng);

int world_of(int level);      // 1..5 by the chained tests n <= 7, 14, 21, 28, 35 (36 -> 5)
int stage_of(int level);      // level - 7 (world - 1)
bool is_mirrored(int level);  // even levels run right to left
bool is_chest_level(int level);      // stage 7: a bridge-only level ending at a chest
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

// Leaving a play screen (menu button, or the end of a world) goes in two
// steps around the menu button's press: begin_leaving() at once, then, once
// the screen has stopped its own play, pressed its button and hidden its
// heads-up display, cross_fade_to().
// Where the menu button leads: the picker, or from the bridge the completion
// screen when on_deck is 36 (the cave always goes to the picker).
std::string leave_target(bool bridge);
// Sets from_game and creates `target` ahead of the cross-fade.
void begin_leaving(const std::string& target);
// Cross-fades (750 ms) to `target` and restarts the theme unless the target
// is the completion screen.
void cross_fade_to(const std::string& target);

// The scene variables (in memory, on the scene manager; unset reads false).
bool from_game();
void set_from_game(bool v);
bool from_share();
void set_from_share(bool v);
bool first_run_complete();
void set_first_run_complete(bool v);
}  // namespace progress
