// Seeded rough play of every level: the bridge and then the cave are played
// with pseudo-random drags of the hero, taps on the death popup and, now and
// then, the menu button. Every second of game time the run is checked for
// what must always hold, whatever the player does.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "app/harness.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/main.h"
#include "game/util/progress.h"

namespace {

using nlohmann::json;
using qm::TouchPhase;

constexpr double kPhaseMs = 20000;     // game time played per scene of a level
constexpr double kRetryWithinMs = 8000;  // a death must be cleared by retrying within this

std::string assetsDir() {
  std::error_code ec;
  if (std::filesystem::is_directory(QM_SOURCE_RES, ec)) return QM_SOURCE_RES;
  static const std::string empty = [] {
    auto p = std::filesystem::temp_directory_path() / "qm_random_play_res";
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return empty;
}

class RandomPlay {
 public:
  RandomPlay(int level, std::uint64_t seed) : level_(level), rng_(seed) {
    app::RunOptions o;
    o.assetsDir = assetsDir();
    o.seed = seed;
    o.startGame = false;   // start() without the application-start event: no splash
    h_ = std::make_unique<app::Harness>(o);
    game::start(h_->engine());
    qm::setConsoleEcho(false);
    h_->frames(1);
  }

  // Plays `scene` of the level for kPhaseMs of game time; failures carry `where`.
  void play(const std::string& scene) {
    phase_ = scene;
    enter();
    const double start = now();
    double nextCheck = start + 1000;
    while (now() - start < kPhaseMs && !::testing::Test::HasFatalFailure()) {
      act();
      if (now() >= nextCheck) {
        check();
        nextCheck += 1000;
      }
    }
  }

 private:
  double now() { return h_->engine().now(); }
  std::string where() {
    std::ostringstream s;
    s << "level " << level_ << ", " << phase_ << " phase, t = " << now() << " ms, scene "
      << h_->engine().scenes().currentName();
    return s.str();
  }

  void enter() {
    h_->set("on_deck", level_);
    h_->set("level", level_);
    h_->gotoScene(phase_);
    h_->frames(2);
    outside_ = 0;
  }

  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // One random action of a player; every action lets some game time pass.
  void act() {
    const int roll = uniform(0, 99);
    if (roll < 70) {
      dragHero();
    } else if (roll < 85) {
      if (!h_->tapObject("gfx_death_popup")) h_->frames(uniform(1, 20));
    } else if (roll < 87) {
      h_->tapObject("gfx_menu_button");
      h_->frames(uniform(1, 30));
    } else {
      h_->frames(uniform(5, 40));
    }
  }

  // A touch that begins on the hero's bounds, wanders and ends.
  void dragHero() {
    qm::DisplayObject* hero = h_->object("gfx_player_run");
    if (!hero) {
      h_->frames(uniform(1, 10));
      return;
    }
    const auto b = hero->contentBounds();
    double x = b.x1 + (b.x2 - b.x1) * uniform(20, 80) / 100.0;
    double y = b.y1 + (b.y2 - b.y1) * uniform(20, 80) / 100.0;
    h_->touch(TouchPhase::Began, x, y);
    h_->frames(1);
    const double W = h_->engine().content().W, H = h_->engine().content().H;
    const int legs = uniform(1, 4);
    for (int l = 0; l < legs; ++l) {
      const double tx = x + uniform(-120, 120), ty = y + uniform(-120, 120);
      const int steps = uniform(3, 40);
      const double sx = (tx - x) / steps, sy = (ty - y) / steps;
      for (int i = 0; i < steps; ++i) {
        // Fingers stay on the glass, now and then a little beyond the edge.
        x = std::clamp(x + sx, -10.0, W + 10);
        y = std::clamp(y + sy, -10.0, H + 10);
        h_->touch(TouchPhase::Moved, x, y);
        h_->frames(1);
      }
      h_->frames(uniform(0, 15));
    }
    h_->touch(TouchPhase::Ended, x, y);
    h_->frames(1);
  }

  void check() {
    static const std::set<std::string> kScenes = {"splash", "menu", "picker", "share",
                                                 "hooray", "bridge", "cave"};
    const json s = h_->state();
    const std::string scene = s["scene"].get<std::string>();
    ASSERT_TRUE(kScenes.count(scene)) << where();
    const bool playing = scene == "bridge" || scene == "cave";

    // Counts: whole numbers within what the counters can show.
    if (playing) {
      ASSERT_TRUE(s["counts"].is_object()) << where();
      for (auto it = s["counts"].begin(); it != s["counts"].end(); ++it) {
        ASSERT_TRUE(it.value().is_number_integer()) << it.key() << " at " << where();
        const int v = it.value().get<int>();
        EXPECT_TRUE(v >= 0 && v <= 99) << it.key() << " = " << v << " at " << where();
      }
    }

    // Settings keep their kinds of value.
    for (auto it = s["settings"].begin(); it != s["settings"].end(); ++it) {
      const std::string& k = it.key();
      const json& v = it.value();
      if (k == "muted")
        EXPECT_TRUE(v.is_boolean()) << k << " = " << v << " at " << where();
      else if (k == "on_deck" || k == "level" || k == "total" || k == "coins" || k == "keys" ||
               k == "cherries" || k == "apples" || k == "gems" || k == "deaths" ||
               k == "die_cnt_on_this_screen")
        EXPECT_TRUE(v.is_number()) << k << " = " << v << " at " << where();
      else
        EXPECT_TRUE(v.is_boolean() || v.is_number()) << k << " = " << v << " at " << where();
    }
    if (s["settings"].contains("on_deck") && s["settings"]["on_deck"].is_number()) {
      const int d = s["settings"]["on_deck"].get<int>();
      // 36 stands for the end of the game, between the last chest and the completion screen.
      EXPECT_TRUE(d >= 1 && d <= 36) << "on_deck = " << d << " at " << where();
    }

    if (!playing) {
      // Away from play (the menu, the end of a level): back to the level after a while.
      deadSince_ = -1;
      if (++outside_ >= 3) enter();
      return;
    }
    outside_ = 0;

    const json& f = s["flags"];
    const bool dead = f.value("dead", false), finished = f.value("finished", false);
    const bool leaving = f.value("leaving", false);
    EXPECT_FALSE(dead && finished) << where();

    // The menu button answers during a death too, so dead and leaving may go together.
    // The hero stays on the screen while it is in play.
    qm::DisplayObject* hero = h_->object("gfx_player_run");
    if (hero && !dead && !finished && !leaving && !h_->engine().scenes().inTransition()) {
      const double W = h_->engine().content().W, H = h_->engine().content().H;
      EXPECT_TRUE(hero->x >= 0 && hero->x <= W && hero->y >= 0 && hero->y <= H)
          << "hero at (" << hero->x << ", " << hero->y << ") at " << where();
    }

    // A death is cleared by retrying from the popup.
    if (dead) {
      if (deadSince_ < 0) deadSince_ = now();
      EXPECT_LT(now() - deadSince_, kRetryWithinMs) << "still dead after retrying, " << where();
      if (now() - deadSince_ >= kRetryWithinMs) deadSince_ = now();   // report once per death
    } else {
      deadSince_ = -1;
    }
  }

  int level_;
  std::mt19937 rng_;
  std::unique_ptr<app::Harness> h_;
  std::string phase_;
  int outside_ = 0;
  double deadSince_ = -1;
};

class RandomPlayWorld : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlayWorld, EveryLevelSurvivesRoughPlay) {
  const int world = GetParam();
  for (int level = 7 * (world - 1) + 1; level <= 7 * world; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    RandomPlay run(level, 1000 + level);
    run.play("bridge");
    if (HasFatalFailure()) return;
    if (!progress::is_chest_level(level)) run.play("cave");
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Worlds, RandomPlayWorld, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "World" + std::to_string(i.param);
                         });

}  // namespace
