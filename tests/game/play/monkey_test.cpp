// The monkey: seeded random input over every screen, with jumps to another
// screen from the awkward moments — mid-death, mid-transition, mid-tally —
// checked for what must hold whatever the player does. Under the sanitizer
// build any touch of freed or emptied memory stops it.
//
// A bounded run is part of the suite. A longer one, on demand:
//   QM_MONKEY_FRAMES=2000000 QM_MONKEY_SEED=7 QM_TEST_TIMEOUT=3600 tools/run-tests -R Monkey
// It reports the frames run, the jumps made from each odd state and the
// faults found.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "engine/owner.h"
#include "game/ui/screen.h"
#include "tests/game/cave/cave_fixture.h"

namespace {

using nlohmann::json;
using qm::TouchPhase;

std::uint64_t envNumber(const char* name, std::uint64_t def) {
  const char* v = std::getenv(name);
  if (!v || !*v) return def;
  return std::strtoull(v, nullptr, 10);
}

const std::vector<std::string>& screens() {
  static const std::vector<std::string> s = {"splash", "menu", "picker", "share", "hooray", "bridge", "cave"};
  return s;
}

class Monkey {
 public:
  explicit Monkey(std::uint64_t seed) : rng_(seed) {
    app::RunOptions o;
    o.seed = seed;
    h_ = std::make_unique<app::Harness>(o);
    qm::setConsoleEcho(false);
  }

  void run(std::uint64_t frames) {
    while (steps() < frames && !::testing::Test::HasFatalFailure()) {
      act();
      jumpFromOddStates();
      if (++acts_ % 50 == 0) check();
      if (h_->closeRequested()) restart();
    }
  }

  std::uint64_t steps() const { return steps_ + h_->engine().stepCount(); }
  int jumpsMidDeath = 0, jumpsMidTransition = 0, jumpsMidTally = 0, faults = 0;

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  double W() { return h_->engine().content().W; }
  double H() { return h_->engine().content().H; }
  std::string scene() { return h_->engine().scenes().currentName(); }
  json flags() {
    return game::screen_flags(h_->engine().scenes().current());
  }

  void act() {
    switch (pick(0, 11)) {
      case 0: case 1: case 2:
        h_->tap(real(0, W()), real(0, H()));
        break;
      case 3: case 4: {   // a drag, often from the hero
        double x = real(0, W()), y = real(0, H());
        if (qm::DisplayObject* hero = h_->object("gfx_player_run"); hero && pick(0, 2) > 0) {
          x = hero->x;
          y = hero->y;
        }
        h_->drag(x, y, real(0, W()), real(0, H()), real(50, 1500));
        break;
      }
      case 5:
        h_->touch(static_cast<TouchPhase>(pick(0, 3)), real(-20, W() + 20), real(-20, H() + 20), pick(0, 2));
        h_->frames(1);
        break;
      case 6:
        h_->key(pick(0, 3) == 0 ? "back" : "volumeUp", pick(0, 1) ? qm::KeyPhase::Down : qm::KeyPhase::Up);
        h_->frames(1);
        break;
      case 7: case 8:
        h_->frames(pick(1, 90));
        break;
      case 9: {   // straight to any screen, with any effect
        static const qm::Effect effects[] = {qm::Effect::None, qm::Effect::CrossFade, qm::Effect::Fade,
                                             qm::Effect::SlideLeft, qm::Effect::SlideUp};
        go(screens()[static_cast<std::size_t>(pick(0, static_cast<int>(screens().size()) - 1))],
           effects[pick(0, 4)], pick(0, 1) ? real(0, 1500) : 0);
        break;
      }
      case 10: {   // progress the game may hold
        static const char* keys[] = {"on_deck", "level", "coins", "keys", "total", "muted"};
        const char* k = keys[pick(0, 5)];
        if (std::string(k) == "muted") h_->set(k, pick(0, 1) == 1);
        else if (std::string(k) == "total") h_->set(k, pick(0, 100000));
        else h_->set(k, pick(1, 36));
        break;
      }
      case 11:
        if (pick(0, 20) == 0) tally();
        else h_->wait(real(0, 3000));
        break;
    }
  }

  void go(const std::string& to, qm::Effect e = qm::Effect::None, double ms = 0) {
    h_->gotoScene(to, e, ms);
    h_->frames(1);
    // A change asked for from outside any screen's lifetime always happens.
    if (scene() != to) {
      ++faults;
      ADD_FAILURE() << "asked for " << to << ", on " << scene();
    }
  }

  // The awkward moments: leave at once, for anywhere.
  void jumpFromOddStates() {
    const json f = flags();
    int* counter = nullptr;
    if (h_->engine().scenes().inTransition()) counter = &jumpsMidTransition;
    else if (f.value("dead", false)) counter = &jumpsMidDeath;
    else if (f.value("finished", false) && (scene() == "cave" || scene() == "bridge")) counter = &jumpsMidTally;
    if (!counter || pick(0, 2) != 0) return;
    ++*counter;
    h_->frames(pick(0, 8));
    go(screens()[static_cast<std::size_t>(pick(1, static_cast<int>(screens().size()) - 1))]);
  }

  // Plays a short cave to its exit door so that the tally runs, then leaves
  // somewhere in the middle of it.
  void tally() {
    h_->set("on_deck", 1);
    go("cave");
    h_->wait(700);
    cave_test::CaveRun r(*h_);
    if (!r.finishLevel()) return;
    ++jumpsMidTally;
    h_->frames(pick(0, 150));
    go(screens()[static_cast<std::size_t>(pick(1, static_cast<int>(screens().size()) - 1))]);
  }

  // What must hold at any moment.
  void check() {
    const json s = h_->state();
    const std::string sc = s["scene"];
    bool known = false;
    for (const auto& n : screens()) known = known || n == sc;
    if (!known) {
      ++faults;
      ADD_FAILURE() << "on an unknown screen \"" << sc << "\"";
    }
    for (const auto& [name, o] : s["objects"].items()) {
      for (const char* k : {"x", "y", "alpha"})
        if (!o[k].is_number()) {
          ++faults;
          ADD_FAILURE() << name << "." << k << " is " << o[k].dump() << " on " << sc;
        }
    }
    // Nothing piles up: objects, lifetimes, timers and tweens stay bounded.
    const std::size_t objects = qm::liveObjectCount(), owners = qm::liveOwnerCount();
    const std::size_t timers = h_->engine().timers().count(), tweens = h_->engine().tweens().count();
    if (objects > 5000 || owners > 200 || timers > 500 || tweens > 500) {
      ++faults;
      ADD_FAILURE() << "growing: " << objects << " objects, " << owners << " lifetimes, " << timers
                    << " timers, " << tweens << " tweens on " << sc;
    }
  }

  // The game asked to close (the back key on the menu on a phone): a new run.
  void restart() {
    steps_ += h_->engine().stepCount();
    app::RunOptions o;
    o.seed = rng_();
    h_.reset();
    h_ = std::make_unique<app::Harness>(o);
    qm::setConsoleEcho(false);
  }

  std::mt19937_64 rng_;
  std::unique_ptr<app::Harness> h_;
  std::uint64_t steps_ = 0, acts_ = 0;
};

TEST(Monkey, RandomInputOverEveryScreenWithJumpsFromOddStates) {
  const std::uint64_t frames = envNumber("QM_MONKEY_FRAMES", 40000);
  const std::uint64_t seed = envNumber("QM_MONKEY_SEED", 20261225);
  Monkey m(seed);
  m.run(frames);
  std::cout << "[ MONKEY ] seed " << seed << ": " << m.steps() << " frames, jumps mid-death "
            << m.jumpsMidDeath << ", mid-transition " << m.jumpsMidTransition << ", mid-tally "
            << m.jumpsMidTally << "; " << m.faults << " faults\n";
  ::testing::Test::RecordProperty("frames", static_cast<int>(m.steps()));
  EXPECT_EQ(m.faults, 0);
}

}  // namespace
