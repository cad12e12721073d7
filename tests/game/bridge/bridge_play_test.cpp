// Playing real bridges through the headless harness: collecting, the exit
// door and its tally, the chest, dying by each hazard and the retry.
#include <gtest/gtest.h>

#include "game/util/fx.h"
#include "tests/game/bridge/bridge_fixture.h"
#include "tests/game/test_names.h"

using bridge_test::BridgeRun;

namespace {

// Falls back to 0 when nothing is stored, so the tests below take this value before a run and
// compare differences.
long long total() { return settings_mgr::getLong("total", 0); }

// Collect the four coins (they lie between 0.15 W and 0.75 W), then the
// falling key or chest at 0.5 W.
void collectAll(BridgeRun& r) {
  auto& s = r.scene();
  const double W = r.W();
  // On a mirrored level the hero enters from the right and the coins lie between 0.85 W and 0.25
  // W, so the far side of the last coin is 0.2 W.
  const bool m = s.mirrored();
  ASSERT_TRUE(r.dragTo(m ? 0.2 * W : 0.8 * W));
  ASSERT_EQ(s.itemsCollected(), 4) << "all four coins lie on the way";
  // The finger is still down from the first drag, so this one carries on without a new grab. It
  // also returns true when the chest is taken on the way, which is why the loop below tests for
  // that.
  ASSERT_TRUE(r.dragTo(0.5 * W));
  // Wait under the falling prize.
  for (int i = 0; i < 200 && s.itemsCollected() < 5 && !s.chestWasTaken() && !s.dead(); ++i)
    r.moveFinger(r.fingerX, 0.72 * r.H());
}

}  // namespace

// The world multiplies the five carried items in the tally. With seven levels to a world, level 8
// gives (8 - 1) / 7 + 1 = 2, so 10 points, and level 22 gives 4, so 20.
struct DoorCase {
  int level;
  bool mirrored;
  int world;
};

class ExitDoor : public ::testing::TestWithParam<DoorCase> {};

TEST_P(ExitDoor, FourCoinsKeyDoorAndTallyThenCave) {
  const auto c = GetParam();
  BridgeRun r(c.level);
  // This reference outlives the bridge's turn as current scene: the slide is measured through it
  // later, when r.scene() could already throw because the cave has taken over.
  auto& s = r.scene();
  ASSERT_EQ(s.mirrored(), c.mirrored);
  const long long before = total();
  r.untilPlayable();
  collectAll(r);
  ASSERT_FALSE(s.dead());
  EXPECT_EQ(s.carried().coins, 4);
  EXPECT_EQ(settings_mgr::getInt("coins", 0), 4);
  r.frames(1);
  auto* door = r.obj("gfx_door_2");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(static_cast<qm::Sprite*>(door)->frame(), 2) << "the key opens the exit door";
  EXPECT_EQ(s.carried().keys, 1);
  EXPECT_EQ(settings_mgr::getInt("keys", 0), 1);

  // Planted so that the 0 read after the exit proves a reset. A count that was 0 from the start
  // would pass without one.
  settings_mgr::putSetting("die_cnt_on_this_screen", 4);
  const double W = r.W();
  // The target is just short of the door's centre at 0.94 W. dragTo may stop up to 2 units away,
  // so the loop below holds the finger there for up to 30 more steps until the door takes the
  // hero.
  ASSERT_TRUE(r.dragTo(c.mirrored ? 0.065 * W : 0.935 * W));
  for (int i = 0; i < 30 && !s.finished(); ++i) r.moveFinger(r.fingerX, 0.72 * r.H());
  ASSERT_TRUE(s.finished());
  // The score is stored at once, before any of the display has run.
  EXPECT_EQ(total(), before + 5LL * c.world);
  EXPECT_EQ(settings_mgr::getInt("die_cnt_on_this_screen", -1), 0);
  r.h.frames(1);
  auto* carrying = dynamic_cast<qm::Text*>(r.obj("carrying_text"));
  ASSERT_NE(carrying, nullptr);
  // Four coins and one key make the 5.
  EXPECT_EQ(carrying->text(), "carrying  +  5");
  EXPECT_EQ(dynamic_cast<qm::Text*>(r.obj("world_bonus_text"))->text(),
            "world bonus  x  " + std::to_string(c.world));
  EXPECT_EQ(dynamic_cast<qm::Text*>(r.obj("points_text"))->text(), std::to_string(5 * c.world));
  EXPECT_EQ(dynamic_cast<qm::Text*>(r.obj("total_value"))->text(), std::to_string(before + 5 * c.world));

  // The hero is drawn into the door.
  r.h.wait(300);
  // The absolute value is needed because the scale is negative when the hero faces left, as on
  // mirrored levels.
  EXPECT_NEAR(std::fabs(r.hero().xScale), 0.1, 1e-9);
  EXPECT_NEAR(r.hero().alpha, 0.5, 1e-9);

  // 2750 ms after the start the carrying text is gone; 100 ms later the slide begins.
  r.h.wait(2750 - 300 + 150);
  // The waits add up to about 2900 ms: 300 above and 2600 here, some 50 ms past the start of the
  // slide at 2850. A ribbon that can no longer be found counts as hidden, the same as one with
  // alpha 0.
  EXPECT_EQ(r.obj("gfx_ribbon") ? r.obj("gfx_ribbon")->alpha : 0.0, 0.0);
  auto& sm = r.h.engine().scenes();
  ASSERT_TRUE(sm.inTransition() || sm.currentName() == "cave");
  r.h.wait(300);
  // Sliding left moves the bridge out to the left; mirrored levels slide right.
  const double vx = s.view().x;
  if (c.mirrored)
    EXPECT_GT(vx, 0);
  else
    EXPECT_LT(vx, 0);
  // Waits go through the harness from the tally on. The fixture's own frames() looks up the bridge
  // on every step and throws once another scene is current.
  r.h.wait(1500);
  EXPECT_EQ(sm.currentName(), "cave");
  EXPECT_EQ(settings_mgr::getInt("on_deck", 0), c.level) << "the bridge's door does not advance";
}

INSTANTIATE_TEST_SUITE_P(Levels, ExitDoor,
                         ::testing::Values(DoorCase{1, false, 1}, DoorCase{2, true, 1},
                                           DoorCase{8, true, 2}, DoorCase{22, true, 4}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Both cases are the seventh level of their world. `next` is expected in on_deck and in level
// alike, `target` is the scene that follows, and `music` says whether play_bg_music must be heard
// on the way there.
struct ChestCase {
  int level;
  int next;
  const char* target;
  bool music;
};

class Chest : public ::testing::TestWithParam<ChestCase> {};

TEST_P(Chest, CompletesTheWorld) {
  const auto c = GetParam();
  // The stored level starts at 3, below both cases, so finding it at 8 or 36 shows that the chest
  // raised it.
  BridgeRun r(c.level, 1700000000, [](app::Harness& h) { h.set("level", 3); });
  auto& s = r.scene();
  const long long before = total();
  r.untilPlayable();
  collectAll(r);
  // collectAll may already have taken the chest, and then the loop does not run. Otherwise each
  // round brings the hero back to within 2 units of the middle, and moveFinger supplies a step
  // even when dragTo returns at once.
  for (int i = 0; i < 120 && !s.chestWasTaken(); ++i) {
    r.dragTo(0.5 * r.W());
    r.moveFinger(r.fingerX, 0.72 * r.H());
  }
  ASSERT_TRUE(s.chestWasTaken());
  EXPECT_EQ(static_cast<qm::Sprite*>(r.obj("gfx_chest"))->frame(), 2);
  EXPECT_EQ(settings_mgr::getInt("on_deck", 0), c.next);
  EXPECT_EQ(settings_mgr::getInt("level", 0), c.next);
  EXPECT_EQ(static_cast<qm::Sprite*>(r.obj("gfx_door_2"))->frame(), 1)
      << "a chest level's exit door never opens";
  EXPECT_EQ(total(), before) << "no tally after a chest";
  r.h.state();   // clear the events
  r.h.wait(600);
  auto* skull = r.obj("gfx_skull");
  ASSERT_NE(skull, nullptr) << r.h.engine().scenes().currentName() << " " << bool(s.skull());
  EXPECT_NEAR(skull->xScale, 0.5, 1e-9);
  EXPECT_NEAR(skull->y, 0.55 * r.H(), 1e-9);
  r.h.wait(2000);
  // Reading the state also clears the events, so the music is looked for in this snapshot and in
  // the one after the scene change. It may start on either side of this point.
  auto st = r.h.state();
  EXPECT_TRUE(r.h.engine().scenes().getVar("from_game"));
  r.h.wait(800);
  EXPECT_EQ(r.h.engine().scenes().currentName(), c.target);
  bool music = false;
  for (auto& snd : st["events"]["sounds"]) music = music || snd == "play_bg_music";
  auto st2 = r.h.state();
  for (auto& snd : st2["events"]["sounds"]) music = music || snd == "play_bg_music";
  if (bridge_test::haveAssets()) {
    EXPECT_EQ(music, c.music);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, Chest,
                         ::testing::Values(ChestCase{7, 8, "picker", true},
                                           ChestCase{35, 36, "hooray", false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// ---------------------------------------------------------------------------
// Deaths

enum class Hazard { Spike, Fireball, Oinker, TrapDoor };

// The name serves the failure message and, with its space turned into an underscore, the test's
// name.
struct DeathCase {
  const char* name;
  int level;
  Hazard hazard;
};

class Death : public ::testing::TestWithParam<DeathCase> {};

// Walks the hero into the hazard until it dies; returns the coins carried
// at the moment of death.
int seekDeath(BridgeRun& r, Hazard hz) {
  int carried = r.scene().carried().coins;
  auto& s = r.scene();
  const double W = r.W(), H = r.H();
  r.grab();
  for (int i = 0; i < 3000 && !s.dead(); ++i) {
    // Sampled before every step, because the step that kills also sets the counts to 0. The last
    // sample is what the dying hero carried.
    carried = s.carried().coins;
    double target = r.hero().x;
    switch (hz) {
      case Hazard::Spike: target = s.cast()->spikes[0].sprite()->x; break;
      case Hazard::Oinker: target = s.cast()->oinkers[0].sprite()->x; break;
      // The trap door is centred at 0.805 W, or 0.195 W when mirrored, so this target keeps the
      // hero on it until it opens.
      case Hazard::TrapDoor: target = s.mirrored() ? 0.19 * W : 0.81 * W; break;
      case Hazard::Fireball: {
        auto* f = s.cast()->fireballs[0].sprite();
        // A fireball is chased only while it is within the middle 90% of the width. Outside that
        // the target stays the hero's own x.
        if (f->x > 0.05 * W && f->x < 0.95 * W) target = f->x;
        break;
      }
    }
    // The finger moves at most 3 units a step: from 100 towards a target at 140 it goes to 103.
    const double step = std::clamp(target - r.fingerX, -3.0, 3.0);
    if (s.drag().held() || r.held) r.moveFinger(r.fingerX + step, 0.72 * H);
    else r.frames(1);
  }
  return carried;
}

TEST_P(Death, KillsThenPopupThenRetry) {
  const auto c = GetParam();
  // The hero starts with something to lose, and the counters start at known values so that the
  // retry can be seen to take deaths from 4 to 5 and the screen's count from 0 to 1.
  BridgeRun r(c.level, 1700000000, [](app::Harness& h) {
    h.set("coins", 3);
    h.set("keys", 1);
    h.set("deaths", 4);
    h.set("die_cnt_on_this_screen", 0);
  });
  auto& s = r.scene();
  // Without this a fireball could kill first, and the case would pass for the wrong hazard.
  if (c.hazard != Hazard::Fireball) s.cast()->fireballs.setCount(0);
  r.untilPlayable();
  const int carried = seekDeath(r, c.hazard);
  ASSERT_TRUE(s.dead()) << c.name;
  if (c.hazard == Hazard::TrapDoor) {
    EXPECT_GT(r.hero().y, 0.9 * r.H());
  }
  // Everything carried is lost.
  EXPECT_EQ(s.carried().sum(), 0);
  for (const char* k : {"coins", "keys", "cherries", "gems", "apples"})
    EXPECT_EQ(settings_mgr::getInt(k, -1), 0) << k;
  // The burst has one particle per coin lost: the 3 from the setup plus those picked up on the
  // way, so 4 after one more coin.
  EXPECT_EQ(fx::emitter("coins")->settings.particlesPerBurst, carried);
  EXPECT_EQ(fx::emitter("keys")->settings.particlesPerBurst, 1);
  auto st = r.h.state();
  bool dieSound = false;
  for (auto& snd : st["events"]["sounds"]) dieSound = dieSound || snd == "die";
  if (bridge_test::haveAssets()) {
    EXPECT_TRUE(dieSound);
  }
  // The next frame shows the counters at 0.
  r.h.frames(1);
  EXPECT_EQ(dynamic_cast<qm::Text*>(r.obj("coins_counter"))->text(), "x0");

  // Touches before the popup has grown do nothing.
  r.release();
  r.h.wait(400);
  r.h.tap(0.5 * r.W(), 0.5 * r.H());
  EXPECT_TRUE(s.dead());
  // About 1100 ms after the death the popup has its full size, and from then on a tap is taken as
  // the retry.
  r.h.wait(700);
  EXPECT_NEAR(r.obj("gfx_blocker")->alpha, 0.5, 1e-9);
  EXPECT_NEAR(r.obj("gfx_death_popup")->xScale, 1, 1e-9);
  EXPECT_NEAR(r.obj("gfx_text_top")->xScale, 0.17, 1e-9);
  EXPECT_NEAR(r.obj("gfx_text_bottom")->yScale, 0.3, 1e-9);
  // The heads-up display stays above the popup.
  EXPECT_EQ(r.obj("gfx_ribbon")->alpha, 0.5);

  // Clears the events, so the analytics entry checked below can only come from the retry tap.
  r.h.state();
  r.h.tap(0.5 * r.W(), 0.5 * r.H());
  auto after = r.h.state();
  EXPECT_FALSE(s.dead());
  EXPECT_TRUE(s.waiting());
  // Both counters move with the tap that retries, not with the death itself.
  EXPECT_EQ(settings_mgr::getInt("die_cnt_on_this_screen", -1), 1);
  EXPECT_EQ(settings_mgr::getInt("deaths", -1), 5);
  ASSERT_FALSE(after["events"]["analytics"].empty());
  EXPECT_EQ(after["events"]["analytics"].back(),
            nlohmann::json::array({"bridge", "death", "1|" + std::to_string(c.level)}));
  EXPECT_EQ(r.obj("gfx_blocker")->alpha, 0);
  EXPECT_EQ(r.hero().alpha, 0);
  EXPECT_EQ(s.itemsCollected(), 0);
  r.h.wait(450);
  EXPECT_EQ(r.hero().alpha, 1) << "the hero fades back in";
  EXPECT_NEAR(std::fabs(r.hero().xScale), 0.16, 1e-9) << "waiting in the entry door";
  EXPECT_NEAR(r.hero().y, 0.685 * r.H(), 1e-3);
  EXPECT_EQ(static_cast<qm::Sprite*>(r.obj("gfx_door_1"))->frame(), 2);
  for (auto* n : {"gfx_coin", "gfx_apple", "gfx_cherry", "gfx_gem"})
    EXPECT_GT(r.obj(n)->x, 0) << n << " placed anew";
}

INSTANTIATE_TEST_SUITE_P(Hazards, Death,
                         ::testing::Values(DeathCase{"spike", 3, Hazard::Spike},
                                           DeathCase{"fireball", 1, Hazard::Fireball},
                                           DeathCase{"oinker", 15, Hazard::Oinker},
                                           DeathCase{"trap door", 2, Hazard::TrapDoor}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "trap
                           // door" becomes "trap_door".
                           std::string n = info.param.name;
                           for (auto& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });
