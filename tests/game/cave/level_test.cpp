// A whole two-screen level through the harness: bridge 1, cave 1, bridge 2.
#include "tests/game/bridge/bridge_fixture.h"
#include "tests/game/cave/cave_fixture.h"

namespace cave_test {
namespace {

TEST(CaveLevel, BridgeOneThenCaveOneThenBridgeTwo) {
  bridge_test::BridgeRun b(1);
  settings_mgr::putSetting("total", 7);
  auto& bs = b.scene();
  b.untilPlayable();
  // The bridge: four coins, the key, the door.
  ASSERT_TRUE(b.dragTo(0.8 * b.W()));
  ASSERT_TRUE(b.dragTo(0.5 * b.W()));
  for (int i = 0; i < 200 && bs.itemsCollected() < 5 && !bs.dead(); ++i) b.moveFinger(b.fingerX, 0.72 * b.H());
  ASSERT_FALSE(bs.dead());
  ASSERT_TRUE(b.dragTo(0.935 * b.W()));
  for (int i = 0; i < 30 && !bs.finished(); ++i) b.moveFinger(b.fingerX, 0.72 * b.H());
  ASSERT_TRUE(bs.finished());
  b.release();
  EXPECT_EQ(settings_mgr::getLong("total", 0), 7 + 5);
  for (int i = 0; i < 60 * 6 && b.h.engine().scenes().currentName() != "cave"; ++i) b.h.frames(1);
  ASSERT_EQ(b.h.engine().scenes().currentName(), "cave");
  EXPECT_EQ(settings_mgr::getInt("on_deck", 0), 1);

  // The cave, with the four coins and the key carried in.
  CaveRun c(b.h);
  b.h.wait(1300);   // the slide is over; the first item is down
  auto& cs = c.scene();
  EXPECT_EQ(cs.level(), 1);
  EXPECT_EQ(cs.carried().coins, 4);
  EXPECT_EQ(cs.carried().keys, 1);
  ASSERT_TRUE(c.finishLevel());
  const int carried = cs.carried().sum();
  const int coins = cs.carried().coins;   // the cave is discarded once the bridge is in
  EXPECT_EQ(carried, 5 + 5);   // counted again at the cave's exit, with what the cave gave
  EXPECT_EQ(settings_mgr::getLong("total", 0), 7 + 5 + carried);
  EXPECT_EQ(settings_mgr::getInt("on_deck", 0), 2);
  EXPECT_EQ(settings_mgr::getInt("level", 0), 2);
  for (int i = 0; i < 60 * 6 && b.h.engine().scenes().currentName() != "bridge"; ++i) b.h.frames(1);
  ASSERT_EQ(b.h.engine().scenes().currentName(), "bridge");
  b.h.wait(1500);
  auto st = b.h.state();
  EXPECT_EQ(st["scene"], "bridge");
  EXPECT_EQ(st["flags"]["mirrored"], true);   // level 2 runs right to left
  EXPECT_EQ(st["counts"]["coins"], coins);
  EXPECT_EQ(st["settings"]["total"], 7 + 5 + carried);
}

}  // namespace
}  // namespace cave_test
