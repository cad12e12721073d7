// The bridge's rules one by one: layout at show, the menu button, the hero's
// control, the traps' and creatures' cycles, the death counters.
#include <gtest/gtest.h>

#include <set>

#include "tests/game/bridge/bridge_fixture.h"
#include "tests/game/test_names.h"

using bridge_test::BridgeRun;

namespace {

// Run `ms` of game time, calling `each` after every step.
void during(BridgeRun& r, double ms, const std::function<void()>& each) {
  // The small amount taken off keeps rounding from adding an extra step when `ms` is a whole
  // number of steps.
  const double end = r.h.engine().now() + ms - 1e-6;
  while (r.h.engine().now() < end) {
    // The fixture's frames() is used so that the trap door's closing time stays up to date for
    // dragTo. It throws if the bridge stops being the current scene.
    r.frames(1);
    each();
  }
}

// The cast gives null for an object of another kind, so pass only names of sprites: the callers
// use the result directly.
qm::Sprite* sprite(BridgeRun& r, const char* name) {
  return dynamic_cast<qm::Sprite*>(r.obj(name));
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout at show

struct LayoutCase {
  int level;
  bool mirrored;
  // World and place within it, seven levels to a world: level 10 gives 9 / 7 + 1 = 2 and 9 % 7 + 1
  // = 3, hence "2 : 3".
  const char* label;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PlacesTheScreenByLevel) {
  const auto c = GetParam();
  BridgeRun r(c.level);
  const double W = r.W(), H = r.H();
  // Turns a fraction of the width into the x expected on this level: 0.105 is 0.105 W normally and
  // 0.895 W when mirrored.
  auto mx = [&](double f) { return c.mirrored ? W - f * W : f * W; };
  EXPECT_EQ(r.scene().mirrored(), c.mirrored);
  EXPECT_NEAR(r.obj("gfx_door_1")->x, mx(0.105), 1e-9);
  EXPECT_NEAR(r.obj("gfx_door_2")->x, mx(0.94), 1e-9);
  EXPECT_NEAR(r.obj("gfx_door_1")->y, 0.68 * H, 1e-9);
  // Frame 2 is an open door and frame 1 a shut one. The hero comes in through the open one, while
  // the exit waits for the key.
  EXPECT_EQ(sprite(r, "gfx_door_1")->frame(), 2);
  EXPECT_EQ(sprite(r, "gfx_door_2")->frame(), 1);
  EXPECT_EQ(r.obj("gfx_bg")->xScale, c.mirrored ? -1 : 1);
  EXPECT_EQ(r.obj("gfx_overlay")->xScale, c.mirrored ? -1 : 1);
  EXPECT_NEAR(r.obj("gfx_flag")->x, c.mirrored ? 0.15 * W : 0.85 * W, 1e-9);
  EXPECT_NEAR(r.obj("gfx_flag")->xScale, c.mirrored ? -0.18 : 0.18, 1e-9);
  EXPECT_NEAR(r.obj("gfx_trap")->x, mx(0.805), 1e-9);
  EXPECT_EQ(dynamic_cast<qm::Text*>(r.obj("level_label"))->text(), c.label);
  // The hero waits in the entry door, hidden until the start timer.
  EXPECT_EQ(r.hero().alpha, 0);
  // The sign of the scale is the facing. On a mirrored level the exit is on the left, so the hero
  // starts flipped towards it.
  EXPECT_NEAR(r.hero().xScale, c.mirrored ? -0.16 : 0.16, 1e-9);
  r.h.wait(550);
  EXPECT_EQ(r.hero().alpha, 1);
  EXPECT_NEAR(r.hero().x, mx(0.105), 1e-3);

  // Every object of the screen is in the automation state under its name.
  auto objects = r.h.state()["objects"];
  // Of the pitchforks and the backers only the first and the last are listed, so one missing from
  // the middle would not be noticed here.
  for (const char* n :
       {"gfx_bg", "gfx_knight", "gfx_overlay", "gfx_door_1", "gfx_door_2", "gfx_gator",
        "gfx_maneater", "gfx_fire_bird", "gfx_pitchforks_1", "gfx_pitchforks_6", "gfx_trap",
        "gfx_player_run", "gfx_spike_1", "gfx_spike_2", "gfx_spike_3", "gfx_spike_mask_1",
        "gfx_spike_mask_2", "gfx_spike_mask_3", "gfx_eagle_1", "gfx_eagle_2", "gfx_bug_1",
        "gfx_bug_2", "gfx_ground_1", "gfx_ground_2", "gfx_ground_3", "gfx_flag", "gfx_coin",
        "gfx_apple", "gfx_cherry", "gfx_gem", "gfx_key", "gfx_chest", "gfx_skull", "gfx_oinker_1",
        "gfx_oinker_2", "gfx_fireball_1", "gfx_fireball_2", "gfx_blocker", "gfx_death_popup",
        "gfx_text_top", "gfx_text_bottom", "gfx_ribbon", "gfx_menu_button", "gfx_backer_1",
        "gfx_backer_5", "gfx_apple_icon", "gfx_cherry_icon", "gfx_coin_icon", "gfx_gem_icon",
        "gfx_key_icon", "apples_counter", "cherries_counter", "coins_counter", "gems_counter",
        "keys_counter", "level_label", "carrying_text", "world_bonus_text", "points_text",
        "divider", "total_value", "gfx_total", "gfx_shade"})
    EXPECT_TRUE(objects.contains(n)) << n;
  // Collisions are reported under these body names, which differ from the object names:
  // gfx_fireball_2 carries "fb2". Renaming a body without its collision rules would turn the
  // hazard or prize off.
  EXPECT_EQ(objects["gfx_player_run"]["body"], "player");
  EXPECT_EQ(objects["gfx_ground_3"]["body"], "ground_3");
  EXPECT_EQ(objects["gfx_fireball_2"]["body"], "fb2");
  EXPECT_EQ(objects["gfx_gem"]["body"], "gem");
  EXPECT_EQ(objects["gfx_chest"]["body"], "chest");
  // The flyer is absent in world 4, levels 22 to 28. Of the cases here only level 25 falls in that
  // range.
  EXPECT_EQ(objects.contains("gfx_flyer"), c.level < 22 || c.level > 28);
  // The scenery cannot hurt: it has no bodies.
  for (const char* n : {"gfx_flyer", "gfx_knight", "gfx_gator", "gfx_maneater", "gfx_fire_bird"})
    if (objects.contains(n)) {
      // The test for the key above matters on level 25, which has no flyer: indexing a missing key
      // would insert a null, and the check would pass with no object behind it.
      EXPECT_TRUE(objects[n]["body"].is_null()) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Layout,
                         ::testing::Values(LayoutCase{1, false, "1 : 1"},
                                           LayoutCase{2, true, "1 : 2"},
                                           LayoutCase{10, true, "2 : 3"},
                                           LayoutCase{25, false, "4 : 4"},
                                           LayoutCase{35, false, "5 : 7"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// ---------------------------------------------------------------------------
// Menu button

TEST(MenuButton, IgnoredInTheFirstSecondThenLeavesForThePicker) {
  BridgeRun r(12, 1700000000, [](app::Harness& h) { h.set("coins", 2); });
  // The first tap falls at about 500 ms and the second at about 1200 ms, one on each side of the
  // first second.
  r.h.wait(500);
  ASSERT_TRUE(r.h.tapObject("gfx_menu_button"));
  // Waiting on shows that the early tap is dropped rather than kept and acted on later.
  r.h.wait(400);
  EXPECT_FALSE(r.scene().leaving());
  r.h.wait(300);
  ASSERT_TRUE(r.h.tapObject("gfx_menu_button"));
  EXPECT_TRUE(r.scene().leaving());
  EXPECT_TRUE(r.h.engine().scenes().getVar("from_game"));
  r.h.wait(2000);
  EXPECT_EQ(r.h.engine().scenes().currentName(), "picker");
  EXPECT_EQ(settings_mgr::getInt("on_deck", 0), 12) << "leaving writes no progress";
}

struct MenuDuringCase {
  const char* what;
  bool dying;   // else the exit tally runs
};

class MenuDuring : public ::testing::TestWithParam<MenuDuringCase> {};

TEST_P(MenuDuring, GoesToThePickerInsteadOfMovingOn) {
  const auto c = GetParam();
  BridgeRun r(1);
  auto& s = r.scene();
  s.cast()->fireballs.setCount(0);
  // Gets past the first second, in which the menu button is ignored.
  r.h.wait(1100);
  if (c.dying)
    s.die();
  else
    s.doorReached();
  // Puts the tap in the middle of the death or the tally, before either has run its course.
  r.h.wait(300);
  ASSERT_TRUE(r.h.tapObject("gfx_menu_button")) << c.what;
  EXPECT_TRUE(s.leaving());
  // Longer than the whole exit tally, whose slide to the cave would start at about 2850 ms. Still
  // ending up in the picker shows that the tap cancelled that move.
  r.h.wait(4000);
  EXPECT_EQ(r.h.engine().scenes().currentName(), "picker") << c.what;
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuDuring,
                         ::testing::Values(MenuDuringCase{"a death", true},
                                           MenuDuringCase{"the exit tally", false}),
                         [](const auto& info) { return qmtest::testName(info.param.what); });

// ---------------------------------------------------------------------------
// Hero control

TEST(Hero, HazardsPassThroughItWhileItWaitsInTheDoor) {
  BridgeRun r(15);
  r.untilPlayable();
  auto& s = r.scene();
  auto& oinker = s.cast()->oinkers[0];
  // At speed 0 the oinker stays on top of the hero for the whole wait instead of trotting out of
  // the overlap.
  oinker.setSpeed(0);
  oinker.sprite()->x = r.hero().x;
  oinker.sprite()->y = r.hero().y;
  r.h.wait(300);
  EXPECT_FALSE(s.dead());
  EXPECT_TRUE(s.waiting());
}

TEST(Hero, StaysOnTheFloorAndInsideTheEdgesWithTheDoorShut) {
  BridgeRun r(1);
  auto& s = r.scene();
  // With no fireballs, and level 1's trap door inactive so that the floor stays whole, the hero
  // can be dragged from edge to edge without dying.
  s.cast()->fireballs.setCount(0);
  r.untilPlayable();
  r.grab();
  // A move of 2 units is enough to start the run: the hero leaves the waiting state, grows from
  // 0.16 to 0.25 and the timer of the doors begins.
  r.moveFinger(r.fingerX + 2, r.fingerY);
  r.h.frames(1);
  EXPECT_NEAR(std::fabs(r.hero().xScale), 0.25, 1e-9) << "grows to play scale on the next frame";
  r.h.wait(520);
  EXPECT_EQ(sprite(r, "gfx_door_1")->frame(), 1) << "both doors shut 500 ms after the first touch";
  // Measured after the growth, so that it is the resting height at play scale. y grows downward,
  // so a hero lifted off the bridge would show a smaller value than this.
  const double floorY = r.hero().y;
  for (int i = 0; i < 40; ++i) r.moveFinger(r.fingerX + 1, 0.2 * r.H());
  EXPECT_GE(r.hero().y, floorY - 1) << "dragging upward only slides along the bridge";
  // The finger may go as far as 1.5 W, so it is the scene's limit that stops the hero at 0.97 W,
  // not the end of the drag. The walk back does the same at the other edge.
  for (int i = 0; i < 200; ++i) r.moveFinger(std::min(r.fingerX + 4, 1.5 * r.W()), 0.72 * r.H());
  // Gives the hero time to catch up with the finger, which it follows with a lag.
  r.h.frames(30);
  EXPECT_NEAR(r.hero().x, 0.97 * r.W(), 1e-3);
  EXPECT_FALSE(s.finished()) << "the shut exit door lets nobody through";
  ASSERT_EQ(r.h.engine().scenes().currentName(), "bridge") << s.dead();
  for (int i = 0; i < 300; ++i) r.moveFinger(std::max(r.fingerX - 4, -0.5 * r.W()), 0.72 * r.H());
  r.h.frames(30);
  EXPECT_NEAR(r.hero().x, 0.03 * r.W(), 1e-3);
}

struct FacingCase {
  const char* what;
  // Empty means that the finger has not moved yet in this run, so there is no direction to judge
  // and the facing stays.
  std::optional<double> previous;
  double touchX, heroX;
  bridge::Facing before, after;
  // Lets the test library print a case by its label instead of as raw bytes.
  friend std::ostream& operator<<(std::ostream& o, const FacingCase& c) { return o << c.what; }
};

class FacingRule : public ::testing::TestWithParam<FacingCase> {};

TEST_P(FacingRule, FollowsTheFingerAgainstThePreviousMove) {
  const auto c = GetParam();
  BridgeRun r(1);
  r.untilPlayable();
  auto& s = r.scene();
  // The events go straight to the handler and no frame runs in between, so neither the physics nor
  // the tick can move the hero away from the x that the case sets.
  qm::TouchEvent e;
  e.phase = qm::TouchPhase::Began;
  e.x = s.hero()->x;
  e.y = s.hero()->y;
  s.onHeroTouch(e);
  ASSERT_TRUE(s.drag().held());
  // Set after the Began event, so that nothing the grab does to the drag can replace the case's
  // starting values.
  play::ScreenPeer::drag(s).facing = c.before;
  s.hero()->x = c.heroX;
  play::ScreenPeer::drag(s).rule.last = c.previous;
  e.phase = qm::TouchPhase::Moved;
  e.x = c.touchX;
  e.y = 0.72 * r.H();
  s.onHeroTouch(e);
  EXPECT_EQ(s.drag().facing, c.after) << c.what;
  // The finger's x is remembered in each case, also when the facing does not change. The next move
  // is judged against it.
  EXPECT_EQ(s.drag().rule.last, c.touchX);
}

using bridge::Facing;
// The distances in the labels count from the previous finger position, 100. Moving left to 95
// turns the hero when he is at 105 but not at 104; moving right to 105 turns him at 105 but not at
// 106. Each pair sits on the two sides of its limit, so shifting a limit by one unit fails a case.
INSTANTIATE_TEST_SUITE_P(
    Moves, FacingRule,
    ::testing::Values(
        FacingCase{"first move of the run", std::nullopt, 90, 100, Facing::Right, Facing::Right},
        FacingCase{"left, hero 5 right of the finger", 100, 95, 105, Facing::Right, Facing::Left},
        FacingCase{"left, hero 4 right of the finger", 100, 95, 104, Facing::Right, Facing::Right},
        FacingCase{"right, hero 5 right of the finger", 100, 105, 105, Facing::Left, Facing::Right},
        FacingCase{"right, hero 6 right of the finger", 100, 105, 106, Facing::Left, Facing::Left},
        FacingCase{"finger still", 100, 100, 80, Facing::Left, Facing::Left}),
                         [](const auto& info) { return qmtest::testName(info.param.what); });

// ---------------------------------------------------------------------------
// Creatures

struct BugCase {
  double speed;
  int movesPer101;
};

class BugRate : public ::testing::TestWithParam<BugCase> {};

TEST_P(BugRate, StepsWhenItsCounterDividesEvenly) {
  const auto c = GetParam();
  BridgeRun r(26);   // two bugs
  r.untilPlayable();
  auto& bug = r.scene().cast()->bugs[0];
  bug.setSpeed(c.speed);
  // The scene has been ticking the bug during the wait, so its counter stands anywhere. Starting
  // from 0 makes the 101 ticks below exactly one round.
  bug.setCounter(0);
  int moves = 0;
  double lastX = bug.sprite()->x, lastY = bug.sprite()->y;
  for (int i = 0; i < 101; ++i) {
    // Ticked by hand with no frames in between, so the scene adds no ticks of its own to the
    // count.
    bug.tick();
    // A step may change either coordinate, so both are compared.
    if (bug.sprite()->x != lastX || bug.sprite()->y != lastY) ++moves;
    lastX = bug.sprite()->x;
    lastY = bug.sprite()->y;
  }
  EXPECT_EQ(moves, c.movesPer101);
  EXPECT_EQ(bug.counter(), 0) << "the counter starts again after 101";
}

// The counts fit a counter that runs from 1 to 101: speed 3 divides 3, 6 up to 99, which is 33
// values, where 0 to 100 would give 34. Speed 1.5 divides the same whole numbers as 3, so it moves
// the bug no more often.
INSTANTIATE_TEST_SUITE_P(Speeds, BugRate,
                         ::testing::Values(BugCase{3, 33}, BugCase{1.5, 33}, BugCase{2, 50},
                                           BugCase{4, 25}, BugCase{1, 101}),
                         [](const auto& info) { return "Speed" + qmtest::nameNumber(info.param.speed); });

TEST(Creatures, OnlyCountedEaglesFlyAndHaveBodies) {
  BridgeRun r(22);   // one eagle
  auto objects = r.h.state()["objects"];
  EXPECT_TRUE(objects["gfx_eagle_1"]["visible"]);
  EXPECT_EQ(objects["gfx_eagle_1"]["body"], "eagle");
  EXPECT_FALSE(objects["gfx_eagle_2"]["visible"]);
  EXPECT_TRUE(objects["gfx_eagle_2"]["body"].is_null());
  // The spare eagle exists but is hidden and has no body. Its x must stay exactly the same, while
  // the first eagle is compared with its place in the snapshot above.
  const double x0 = r.obj("gfx_eagle_2")->x;
  r.h.wait(1000);
  EXPECT_EQ(r.obj("gfx_eagle_2")->x, x0);
  EXPECT_NE(r.obj("gfx_eagle_1")->x, objects["gfx_eagle_1"]["x"].get<double>());
}

TEST(Creatures, OinkerHopTakes700MsAndTurnsItRound) {
  BridgeRun r(15);
  r.untilPlayable();
  auto& s = r.scene();
  auto& o = s.cast()->oinkers[0];
  double jumpAt = -1, landAt = -1;
  // The moment of the hop is not assumed. The run is watched for ten seconds and the first time
  // each state is seen is noted.
  during(r, 10000, [&] {
    if (jumpAt < 0 && o.state() == bridge::OinkerState::JumpUp) jumpAt = r.h.engine().now();
    // Counts only after the jump has been seen, so the two times belong to the same hop in the
    // right order.
    if (jumpAt >= 0 && landAt < 0 && o.state() == bridge::OinkerState::Reversed)
      landAt = r.h.engine().now();
  });
  ASSERT_GE(jumpAt, 0);
  ASSERT_GE(landAt, 0);
  // Each time is read at the end of a step and can be late by up to one step, hence the tolerance
  // of two.
  EXPECT_NEAR(landAt - jumpAt, 700, 2 * qm::Engine::kStepMs);
  EXPECT_EQ(o.sprite()->xScale, -1) << "trots right after the first hop";
}

struct ForkCase {
  int level;
  int never;   // pitchfork that lies over the trap door, 0 for none
};

class Pitchforks : public ::testing::TestWithParam<ForkCase> {};

TEST_P(Pitchforks, NeverDropOverAnActiveTrapDoor) {
  const auto c = GetParam();
  BridgeRun r(c.level);
  r.untilPlayable();
  auto& s = r.scene();
  s.cast()->fireballs.setCount(0);
  std::set<int> dropped;
  // Twelve seconds must be enough for every allowed pitchfork to drop at least once, since the
  // check below also fails for one that never came out.
  during(r, 12000, [&] {
    for (int n = 1; n <= 6; ++n)
      if (s.cast()->pitchforks.out(n)) dropped.insert(n);
  });
  for (int n = 1; n <= 6; ++n) {
    if (n == c.never)
      EXPECT_FALSE(dropped.count(n)) << "pitchfork " << n;
    else
      EXPECT_TRUE(dropped.count(n)) << "pitchfork " << n;
  }
}

// The active trap door lies at 0.805 W on level 29 and at 0.195 W on the mirrored level 30, which
// rules out pitchfork 6 and pitchfork 1. The 0 of level 31 matches no number, so there all six
// have to drop.
INSTANTIATE_TEST_SUITE_P(World5, Pitchforks,
                         ::testing::Values(ForkCase{29, 6}, ForkCase{30, 1}, ForkCase{31, 0}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// ---------------------------------------------------------------------------
// Traps

TEST(Spikes, OnlyCountedSpikesShowAndMasksKillExactlyWhileOut) {
  BridgeRun r(3);   // one spike
  auto& s = r.scene();
  r.untilPlayable();
  // lowWithBody is the length of the current stretch in which the spike is down but still deadly,
  // and longest is the worst stretch seen. A plain total would grow with each cycle and could not
  // be held to two steps.
  int outFrames = 0, lowWithBody = 0, longest = 0, bodyFrames = 0;
  during(r, 6000, [&] {
    const int entry = s.cast()->spikes[0].sprite()->frame();
    const bool body = s.cast()->spikes[0].mask()->body() != nullptr;
    if (entry != 1) ++outFrames;
    if (body) ++bodyFrames;
    // The tick sees the new entry one step after the animation shows it and
    // defers the body change by 10 ms: at most two steps of lag.
    lowWithBody = body && entry == 1 ? lowWithBody + 1 : 0;
    longest = std::max(longest, lowWithBody);
    EXPECT_EQ(s.cast()->spikes[1].mask()->body(), nullptr);
    EXPECT_EQ(s.cast()->spikes[2].mask()->body(), nullptr);
  });
  // Both counts must be above 0, or the limit on the lag would pass for a spike that never came
  // out or never had a body.
  EXPECT_GT(outFrames, 0);
  EXPECT_GT(bodyFrames, 0);
  EXPECT_LE(longest, 2);
  EXPECT_FALSE(r.obj("gfx_spike_2")->isVisible);
  EXPECT_FALSE(r.obj("gfx_spike_3")->isVisible);
  EXPECT_EQ(r.obj("gfx_spike_1")->alpha, 1);
}

struct TrapCase {
  int level;
  bool active;
};

class TrapDoor : public ::testing::TestWithParam<TrapCase> {};

TEST_P(TrapDoor, FloorGoesAwayOnlyWhenActive) {
  const auto c = GetParam();
  BridgeRun r(c.level);
  auto& s = r.scene();
  s.cast()->fireballs.setCount(0);
  // Counts steps without a floor. Times the step length and divided by the number of openings, it
  // gives the mean time the hole is there: 1300 - 150 = 1150 ms.
  int gone = 0;
  std::vector<double> opened;
  bool was = false;
  during(r, 8000, [&] {
    const bool removed = s.cast()->trapDoor.floor(2)->body() == nullptr;
    if (removed) ++gone;
    // Notes only the step in which the floor disappears, so each opening is entered once however
    // long it lasts.
    if (removed && !was) opened.push_back(r.h.engine().now());
    was = removed;
  });
  if (!c.active) {
    EXPECT_EQ(gone, 0);
    // An inactive trap door is still drawn in its usual place, mirrored on even levels.
    EXPECT_NEAR(s.cast()->trapDoor.door()->x, c.level % 2 ? 0.805 * r.W() : r.W() - 0.805 * r.W(), 1e-9);
    return;
  }
  ASSERT_GE(opened.size(), 2u);
  // Two openings are needed to measure one full cycle. The 8000 ms watched have room for three
  // cycles of 2650.
  EXPECT_NEAR(opened[1] - opened[0], 2650, 2 * qm::Engine::kStepMs);
  // No floor from 150 ms to 1300 ms of each cycle.
  EXPECT_NEAR(gone * qm::Engine::kStepMs / opened.size(), 1150, 60);
}

INSTANTIATE_TEST_SUITE_P(Levels, TrapDoor,
                         ::testing::Values(TrapCase{1, false}, TrapCase{2, true},
                                           TrapCase{3, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(Fireballs, TwoAreNeverThrownInTheSameSecond) {
  BridgeRun r(2);
  auto& s = r.scene();
  r.untilPlayable();
  std::vector<std::int64_t> throws;
  std::optional<std::int64_t> l1, l2;
  during(r, 30000, [&] {
    const auto& t1 = s.cast()->fireballs[0].thrownAt;
    const auto& t2 = s.cast()->fireballs[1].thrownAt;
    // A throw shows as a changed time that is set. The last seen values start out empty, so a
    // fireball's first throw counts too.
    if (t1 != l1 && t1) throws.push_back(*t1);
    if (t2 != l2 && t2) throws.push_back(*t2);
    l1 = t1;
    l2 = t2;
  });
  ASSERT_GT(throws.size(), 4u);
  // A set keeps equal times once, so the sizes differ as soon as two throws share a second. The
  // minimum of five throws above keeps the check from passing on an idle pair.
  std::set<std::int64_t> seconds(throws.begin(), throws.end());
  EXPECT_EQ(seconds.size(), throws.size());
}

// ---------------------------------------------------------------------------
// Collectibles

TEST(Coins, PlacementKeepsTheRangesAndTheGap) {
  // One plain and one mirrored level, each started at forty times one second apart, make 80
  // separate layouts.
  for (int level : {1, 2}) {
    for (std::int64_t epoch = 1700000000; epoch < 1700000040; epoch += 1) {
      BridgeRun r(level, epoch);
      r.untilPlayable();
      const double W = r.W();
      const double lo[4] = {0.15, 0.35, 0.55, 0.65}, hi[4] = {0.3, 0.45, 0.6, 0.75};
      std::vector<double> xs;
      for (int i = 0; i < 4; ++i) {
        double x = r.scene().coin(i)->x;
        // Mirrors the coin back, so that one table of ranges serves both levels: a coin at 0.8 W
        // on level 2 is checked as 0.2 W.
        if (level % 2 == 0) x = W - x;
        EXPECT_GE(x, lo[i] * W - 1e-3);
        EXPECT_LE(x, hi[i] * W + 1e-3);
        xs.push_back(x);
      }
      std::sort(xs.begin(), xs.end());
      // Neighbouring ranges are as little as 0.05 W apart, so the ranges alone do not state the
      // least distance between two coins.
      for (int i = 0; i + 1 < 4; ++i) EXPECT_GE(xs[i + 1] - xs[i], 16 - 1e-3);
      // Stops at the first layout that breaks a rule instead of repeating the failure for the rest
      // of the 80 runs.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(Coins, CountStopsAt99) {
  BridgeRun r(1, 1700000000, [](app::Harness& h) { h.set("coins", 99); });
  r.untilPlayable();
  auto& s = r.scene();
  s.pickUp(s.coin(0));
  EXPECT_EQ(s.carried().coins, 99);
  EXPECT_EQ(settings_mgr::getInt("coins", 0), 99);
  r.h.frames(2);
  EXPECT_EQ(dynamic_cast<qm::Text*>(r.obj("coins_counter"))->text(), "x99");
}

TEST(Chest, StaysThroughADeathAndStillCompletesTheLevel) {
  BridgeRun r(14);
  r.untilPlayable();
  auto& s = r.scene();
  // Picking the coins up directly brings the chest down without walking the hero past the hazards.
  // After 1200 ms it lies at 0.7 H.
  for (int i = 0; i < 4; ++i) s.pickUp(s.coin(i));
  r.h.wait(1200);
  ASSERT_NEAR(s.chest()->y, 0.7 * r.H(), 1e-6);
  s.die();
  // The popup has to be fully grown before the tap counts as the retry.
  r.h.wait(1100);
  r.h.tap(0.5 * r.W(), 0.5 * r.H());
  ASSERT_FALSE(s.dead());
  // The retry places the coins anew and sets the collected count to 0, but the chest that has
  // already fallen must stay where it lies, or the level could not be finished without collecting
  // everything again.
  EXPECT_NEAR(s.chest()->y, 0.7 * r.H(), 1e-6);
  EXPECT_EQ(s.chest()->alpha, 1);
  // The hero fades back in after the retry. dragTo then takes hold of him where he stands in the
  // entry door.
  r.h.wait(600);
  EXPECT_TRUE(r.dragTo(0.5 * r.W()));
  for (int i = 0; i < 60 && !s.chestWasTaken(); ++i) r.moveFinger(r.fingerX, 0.72 * r.H());
  EXPECT_TRUE(s.chestWasTaken());
  EXPECT_EQ(settings_mgr::getInt("on_deck", 0), 15);
}

// ---------------------------------------------------------------------------
// Death counters

struct CounterCase {
  int perScreenBefore, deathsBefore;
  bool badge;
  int deathsAfter;
};

class DeathCounters : public ::testing::TestWithParam<CounterCase> {};

TEST_P(DeathCounters, CountTheTouchThatRetries) {
  const auto c = GetParam();
  BridgeRun r(7, 1700000000, [&](app::Harness& h) {
    h.set("die_cnt_on_this_screen", c.perScreenBefore);
    h.set("deaths", c.deathsBefore);
  });
  r.untilPlayable();
  auto& s = r.scene();
  s.die();
  // A second hazard on the dying hero starts no second death.
  play::ScreenPeer::carried(s).coins = 2;
  // The 2 coins planted above are a marker. The first death has already emptied the counts, so a
  // second one, by this collision or by the direct call after it, would wipe them.
  qm::Collision hit;
  hit.object1 = s.hero();
  hit.name1 = "player";
  hit.name2 = "oink";
  s.onCollision(hit);
  s.die();
  EXPECT_EQ(s.carried().coins, 2);
  // The dying hero cannot be picked up again.
  r.grab();
  // The fixture believes it is holding the hero after grab(), so the scene's own drag is asked
  // instead.
  EXPECT_FALSE(s.drag().held());
  EXPECT_FALSE(s.drag().hasJoint());
  r.release();
  r.h.wait(1000);
  r.h.state();
  r.h.tap(0.5 * r.W(), 0.5 * r.H());
  auto st = r.h.state();
  // The screen's count goes up by exactly one although die() was called twice.
  EXPECT_EQ(settings_mgr::getInt("die_cnt_on_this_screen", -1), c.perScreenBefore + 1);
  EXPECT_EQ(settings_mgr::getInt("deaths", -1), c.deathsAfter);
  const auto& badges = st["events"]["badges"];
  EXPECT_EQ(std::find(badges.begin(), badges.end(), "qlm003") != badges.end(), c.badge);
}

// The badge comes once the screen's count reaches 10: 8 becomes 9 and gives none, 9 becomes 10 and
// 12 becomes 13 and give it. The deaths counter still goes from 99 to 100, but from 100 it starts
// again at 0.
INSTANTIATE_TEST_SUITE_P(Counts, DeathCounters,
                         ::testing::Values(CounterCase{8, 0, false, 1}, CounterCase{9, 5, true, 6},
                                           CounterCase{12, 99, true, 100},
                                           CounterCase{0, 100, false, 0}),
                         [](const auto& info) { return "OnScreen" + std::to_string(info.param.perScreenBefore) + "_Deaths" + std::to_string(info.param.deathsBefore); });

// ---------------------------------------------------------------------------
// Sounds of the drag

struct ReleaseCase {
  bool dead;
  bool releaseSound;
};

class ReleaseSound : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseSound, PlaysOnlyForALiveHero) {
  if (!bridge_test::haveAssets()) GTEST_SKIP() << "sounds start only when their files exist";
  const auto c = GetParam();
  BridgeRun r(7);
  r.untilPlayable();
  r.grab();
  r.moveFinger(r.fingerX + 3, r.fingerY);
  auto touched = r.h.state()["events"]["sounds"];
  EXPECT_NE(std::find(touched.begin(), touched.end(), "touch"), touched.end());
  // The hero dies with the finger still down, so the release below comes from a drag that began
  // while he was alive.
  if (c.dead) r.scene().die();
  // Clears what has sounded so far, so only the release itself is examined.
  r.h.state();
  r.release();
  auto sounds = r.h.state()["events"]["sounds"];
  EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "release") != sounds.end(), c.releaseSound);
}

INSTANTIATE_TEST_SUITE_P(Hero, ReleaseSound,
                         ::testing::Values(ReleaseCase{false, true}, ReleaseCase{true, false}),
                         [](const auto& info) { return std::string(info.param.dead ? "Dead" : "Alive"); });

// Fireballs are drawn upright and never spin, in the air or lying on the
// walkway; the hero waiting in the entry door stands still there. Neither
// needs putting back every frame (a body moved by hand is teleported, which
// costs the physics a fresh search for contacts).
TEST(Fireballs, NeitherTheyNorTheWaitingHeroSpin) {
  BridgeRun r(34);
  auto& s = r.scene();
  r.untilPlayable();
  qm::DisplayObject* balls[2] = {s.cast()->fireballs[0].sprite(), s.cast()->fireballs[1].sprite()};
  const double doorX = r.obj("gfx_door_1")->x;
  int thrown = 0, landed = 0;
  for (int i = 0; i < 900; ++i) {
    r.frames(1);
    // The hero is never touched here, so he stays in the door for all 900 steps and hazards pass
    // through him.
    ASSERT_TRUE(s.waiting());
    const qm::DisplayObject& h = r.hero();
    ASSERT_NE(h.body(), nullptr);
    // Compared exactly, without a tolerance: even a tiny turn given by the physics has to fail.
    EXPECT_EQ(h.rotation, 0) << "frame " << i;
    EXPECT_EQ(h.body()->angularVelocity(), 0) << "frame " << i;
    EXPECT_NEAR(h.x, doorX, 1e-3) << "frame " << i;
    EXPECT_NEAR(h.y, 0.685 * r.H(), 1e-3) << "frame " << i;
    for (qm::DisplayObject* f : balls) {
      ASSERT_NE(f->body(), nullptr);
      EXPECT_EQ(f->rotation, 0) << "frame " << i;
      EXPECT_EQ(f->body()->angularVelocity(), 0) << "frame " << i;
      // Each comparison adds 0 or 1, so these count steps per ball: in the air on screen, and
      // lying at the landing height of 0.74 H. The checks at the end use them to show that the
      // balls really flew and landed, without which the absence of spin would prove little.
      thrown += f->x > 0 && f->x < r.W() && f->y < 0.7 * r.H();
      landed += std::fabs(f->y - 0.74 * r.H()) < 1e-6;
    }
  }
  EXPECT_GT(thrown, 0) << "the fireballs flew";
  EXPECT_GT(landed, 0) << "and lay on the walkway";
}

TEST(Fireballs, ALandedFireballStillKills) {
  BridgeRun r(1);
  auto& s = r.scene();
  r.untilPlayable();
  auto* f = s.cast()->fireballs[0].sprite();
  // Wait for the first fireball to land; keep it lying there (no new throw)
  // while it fades to half.
  for (int i = 0; i < 600 && !(f->alpha < 1 && std::fabs(f->y - 0.74 * r.H()) < 1); ++i)
    r.frames(1);
  s.cast()->fireballs.setCount(0);
  r.h.wait(600);
  ASSERT_EQ(f->alpha, 0.5);
  // Moved by hand to a known place ahead of the hero, who is first brought to 0.3 W and then
  // walked into it.
  f->x = 0.4 * r.W();
  // The pilot is told not to be careful, since it would otherwise wait whenever it saw danger
  // ahead.
  ASSERT_TRUE(r.dragTo(0.3 * r.W(), false));
  for (int i = 0; i < 200 && !s.dead(); ++i) r.moveFinger(r.fingerX + 2, 0.72 * r.H());
  EXPECT_TRUE(s.dead());
  // Dying within 25 units of 0.4 W ties the death to this fireball.
  EXPECT_NEAR(r.hero().x, 0.4 * r.W(), 25);
}
