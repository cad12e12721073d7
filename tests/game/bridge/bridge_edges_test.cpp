// Edges of the bridge's play: the exit door's reach once it opens, what the
// key counts, and the hero's facing across a death.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/bridge/bridge_fixture.h"
#include "tests/game/test_names.h"

using bridge_test::BridgeRun;

namespace {

bool heard(const nlohmann::json& st, const char* sound) {
  const auto& s = st["events"]["sounds"];
  return std::find(s.begin(), s.end(), sound) != s.end();
}

// Starts play and lets go of the hero at x, standing on the walkway.
void standAt(BridgeRun& r, double x) {
  r.grab();
  r.moveFinger(r.fingerX + 2, r.fingerY);
  r.release();
  r.hero().x = x;
  r.frames(3);
}

}  // namespace

struct DoorReachCase {
  int level;
  double standAt;   // fraction of W
  bool reached;     // once the door is open
};

class DoorReach : public ::testing::TestWithParam<DoorReachCase> {};

// A shut exit door lets the hero stand in front of it; once it opens, standing
// strictly inside its band is enough, without moving.
TEST_P(DoorReach, OpeningTheDoorIsEnoughWhereTheHeroStands) {
  const auto c = GetParam();
  BridgeRun r(c.level);
  auto& s = r.scene();
  s.cast()->fireballs.setCount(0);
  for (auto& o : s.cast()->oinkers) o.setSpeed(0);
  r.untilPlayable();
  standAt(r, c.standAt * r.W());
  ASSERT_FALSE(s.dead());
  EXPECT_FALSE(s.finished()) << "the door is still shut";
  const double x = r.hero().x;
  bridge::BridgePeer::itemsCollected(s) = s.itemsToCollect();   // the key has been taken
  r.frames(3);
  EXPECT_EQ(static_cast<qm::Sprite*>(r.obj("gfx_door_2"))->frame(), 2);
  EXPECT_EQ(s.finished(), c.reached) << "hero at " << x / r.W() << " W";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, DoorReach,
    ::testing::Values(DoorReachCase{1, 0.93, true}, DoorReachCase{1, 0.955, true},
                      DoorReachCase{1, 0.89, false}, DoorReachCase{2, 0.07, true},
                      DoorReachCase{2, 0.045, true}, DoorReachCase{2, 0.11, false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level) + "_At" + qmtest::nameNumber(info.param.standAt); });

// The key counts no coin and plays no coin sound; the key is counted when the
// exit door opens, once.
TEST(Key, CountsNoCoinAndAddsOneKeyWhenTheDoorOpens) {
  BridgeRun r(1);
  auto& s = r.scene();
  s.cast()->fireballs.setCount(0);
  r.untilPlayable();
  for (int i = 0; i < 4; ++i) s.pickUp(s.coin(i));
  r.h.wait(800);   // the key is falling
  ASSERT_EQ(s.key()->alpha, 1);
  r.h.state();
  s.pickUp(s.key());
  EXPECT_EQ(s.carried().coins, 4);
  EXPECT_EQ(settings_mgr::getInt("coins", -1), 4);
  EXPECT_EQ(s.carried().keys, 0) << "not before the door opens";
  r.h.frames(2);
  const auto st = r.h.state();
  EXPECT_EQ(s.carried().keys, 1);
  EXPECT_EQ(settings_mgr::getInt("keys", -1), 1);
  if (bridge_test::haveAssets()) {
    EXPECT_FALSE(heard(st, "coin"));
    EXPECT_TRUE(heard(st, "gate"));
  }
  r.h.frames(30);
  EXPECT_EQ(s.carried().keys, 1) << "an open door counts its key once";
  EXPECT_LT(s.key()->x, 0) << "the taken key is out of reach";
}

struct FacingKeptCase {
  int level;
  double dragBy;   // finger travel, content units
  double scale;    // the hero's horizontal scale after the retry
};

class FacingKept : public ::testing::TestWithParam<FacingKeptCase> {};

// The hero faces after a retry the way it faced when it died.
TEST_P(FacingKept, ThroughADeathAndRetry) {
  const auto c = GetParam();
  BridgeRun r(c.level);
  auto& s = r.scene();
  s.cast()->fireballs.setCount(0);
  r.untilPlayable();
  r.grab();
  const double step = c.dragBy > 0 ? 2 : -2;
  for (double d = 0; std::fabs(d) < std::fabs(c.dragBy); d += step)
    r.moveFinger(r.fingerX + step, r.fingerY);
  r.h.frames(2);
  ASSERT_NEAR(r.hero().xScale, c.scale, 1e-9);
  s.die();
  r.release();
  r.h.wait(1100);
  r.h.tap(0.5 * r.W(), 0.5 * r.H());
  ASSERT_FALSE(s.dead());
  r.h.wait(500);
  EXPECT_NEAR(std::fabs(r.hero().xScale), 0.16, 1e-9);
  r.grab();
  r.h.frames(1);
  EXPECT_NEAR(r.hero().xScale, c.scale, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Levels, FacingKept,
                         ::testing::Values(FacingKeptCase{1, 40, 0.25},
                                           FacingKeptCase{1, -24, -0.25},
                                           FacingKeptCase{2, -40, -0.25},
                                           FacingKeptCase{2, 24, 0.25}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level) + "_DragBy" + qmtest::nameNumber(info.param.dragBy); });

struct ItemAtDoorCase {
  const char* what;
  int level;
  int item;      // coins[item]: coin, apple, cherry, gem
  bool retried;  // placed there after a death and retry
  friend std::ostream& operator<<(std::ostream& o, const ItemAtDoorCase& c) { return o << c.what; }
};

class ItemAtDoor : public ::testing::TestWithParam<ItemAtDoorCase> {};

// An item lying over the hero while it waits in the entry door cannot be
// taken then; it is taken as soon as play begins, instead of standing in the
// hero's way as a solid body whose contact never begins again.
TEST_P(ItemAtDoor, IsTakenWhenPlayBegins) {
  const auto c = GetParam();
  BridgeRun r(c.level);
  auto& s = r.scene();
  s.cast()->fireballs.setCount(0);
  for (auto& o : s.cast()->oinkers) o.setSpeed(0);
  r.untilPlayable();
  if (c.retried) {
    s.die();
    r.h.wait(1100);
    r.h.tap(0.5 * r.W(), 0.5 * r.H());
    ASSERT_FALSE(s.dead());
    r.h.wait(500);
  }
  qm::DisplayObject* item = s.coin(c.item);
  for (int i = 0; i < 4; ++i)
    if (s.coin(i) != item) s.coin(i)->x = -0.5 * r.W();   // only this one on the walkway
  item->x = r.hero().x + (s.mirrored() ? -6 : 6);
  item->y = r.hero().y + 18;
  item->alpha = 1;
  r.h.frames(5);
  EXPECT_EQ(s.itemsCollected(), 0) << "nothing is taken from inside the door";
  EXPECT_TRUE(s.waiting());
  const int coinsBefore = s.carried().coins;

  const double dir = s.mirrored() ? -1 : 1;
  const double start = r.hero().x;
  r.grab();
  for (int i = 0; i < 40; ++i) r.moveFinger(r.fingerX + 2 * dir, r.fingerY);
  r.h.frames(10);
  ASSERT_FALSE(s.dead());
  EXPECT_EQ(s.itemsCollected(), 1);
  EXPECT_EQ(s.carried().coins, coinsBefore + 1);
  EXPECT_LT(item->x, 0) << "the taken item is out of reach";
  EXPECT_GT((r.hero().x - start) * dir, 50) << "nothing stands in the hero's way";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ItemAtDoor,
    ::testing::Values(ItemAtDoorCase{"coin at show", 1, 0, false},
                      ItemAtDoorCase{"apple on a mirrored level", 2, 1, false},
                      ItemAtDoorCase{"coin after a retry", 1, 0, true}),
                         [](const auto& info) { return qmtest::testName(info.param.what); });
