// The rules both play screens follow in the same way: what a death costs and
// counts, how the hero falls, and the menu button's press on the way out.
#pragma once
#include <functional>

#include "engine/engine.h"
#include "game/ui/play/counts.h"

namespace play {

// Everything carried is lost: each kind the hero held flutters away (coins,
// keys, cherries, gems, apples, in that order), and the zeroed counts are
// stored.
void lose_carried(Counts& carried);

// The hero tips over the way it faces (100 ms), then fades out (500 ms after
// 200 ms); `faded` runs when the fade has ended.
void tip_over(qm::Engine& engine, qm::DisplayObject& hero, std::function<void()> faded);

// The first touch on the grown death popup counts the death: the screen's
// own count (`die_cnt_on_this_screen`; badge qlm003 from 10 on) and the
// game's (`deaths`, back to 0 past 100), with the analytics line of
// `screen` ("bridge" or "cave") at `level`.
void count_death(const char* screen, int level);

// The menu button's press: down to 0.7 and back to 0.75 (150 ms each), then
// `then` runs. Without a button `then` runs at once.
void press_button(qm::Engine& engine, qm::DisplayObject* button, std::function<void()> then);

}  // namespace play
