// Level numbering (world, stage, mirroring, colour) and the five progress
// operations. Only these operations write `on_deck` and `level`.
#include "game/util/progress.h"

#include <cstdio>
#include <cstdlib>

#include "engine/engine.h"
#include "game/util/services.h"
#include "game/util/settings.h"
#include "game/util/sfx_mgr.h"

namespace progress {

namespace {
qm::Engine* g_engine = nullptr;   // bind()

// Ends the run with a message instead of dereferencing a null engine, so scene changes and scene
// variables need bind() first; the level arithmetic does not.
qm::SceneManager& scenes() {
  if (!g_engine) {
    std::fprintf(stderr, "progress: used before the game's start gave the services an engine\n");
    std::abort();
  }
  return g_engine->scenes();
}
}  // namespace

void bind(qm::Engine* eng) { g_engine = eng; }

int world_of(int n) {
  if (n <= 7) return 1;
  if (n <= 14) return 2;
  if (n <= 21) return 3;
  if (n <= 28) return 4;
  return 5;   // n <= 35, and 36 (the end of the game)
}

// Stages count from 1: level 14 is in world 2, so 14 - 7 = 7. The end value 36 stays in world 5
// and gives 8.
int stage_of(int n) { return n - 7 * (world_of(n) - 1); }

bool is_mirrored(int n) { return n % 2 == 0; }

// The lower bound matters because 0 % 7 is also 0.
bool is_chest_level(int n) { return n >= 1 && n <= 35 && n % 7 == 0; }

qm::Color world_colour(int world) {
  switch (world) {
    case 2: return qm::Color::rgb255(255, 0, 0);       // red
    case 3: return qm::Color::rgb255(0, 0, 255);       // blue
    case 4: return qm::Color::rgb255(255, 255, 255);   // white
    case 5: return qm::Color::rgb255(0, 255, 0);       // green
    default: return qm::Color::rgb255(111, 60, 181);   // 1: purple
  }
}

// Page 3, stage 4 gives 14 + 4 = 18; neither argument is range-checked.
int choose_level(int page, int stage) {
  const int n = 7 * (page - 1) + stage;
  setting::set_on_deck(n);
  return n;
}

// Replaying an old level moves on_deck but not level: finishing 17 with level at 20 stores on_deck
// 18 and skips the badge. Equality passes, so finishing 17 again at level 18 calls unlock_badge
// once more.
int advance_after_cave(int n) {
  setting::set_die_cnt_on_this_screen(0);
  const int m = n + 1;
  setting::set_on_deck(m);
  if (m >= setting::level()) {
    setting::set_level(m);
    if (m == 18) GN::unlock_badge("qlm002");
  }
  return m;
}

int advance_after_chest(int n) {
  const int m = n + 1;
  setting::set_on_deck(m);
  if (setting::level() <= m) setting::set_level(m);
  return m;
}

void enter_picker() {
  setting::set_keys(0);
  setting::set_coins(0);
  setting::set_cherries(0);
  setting::set_apples(0);
  setting::set_gems(0);
  setting::set_deaths(0);
  setting::set_die_cnt_on_this_screen(0);
}

// Each setter saves by itself, so between the two the table can hold on_deck above level; the
// loader would clamp that back to 1.
void restart_game() {
  setting::set_level(1);
  setting::set_on_deck(1);
}

// Reads the stored on_deck, so advance_after_chest() has to run first: level 35 stores the 36
// tested here.
std::string leave_target(bool bridge) {
  if (bridge && setting::on_deck() == 36) return "hooray";
  return "picker";
}

void begin_leaving(const std::string& target) {
  set_from_game(true);
  scenes().loadScene(target);
}

void cross_fade_to(const std::string& target) {
  scenes().gotoScene(target, qm::Effect::CrossFade, 750);
  if (target != "hooray") sfx::play_bg_music();
}

bool from_game() { return scenes().getVar("from_game"); }
void set_from_game(bool v) { scenes().setVar("from_game", v); }
bool from_share() { return scenes().getVar("from_share"); }
void set_from_share(bool v) { scenes().setVar("from_share", v); }
bool first_run_complete() { return scenes().getVar("first_run_complete"); }
void set_first_run_complete(bool v) { scenes().setVar("first_run_complete", v); }

}  // namespace progress
