// Items one at a time, the key, the exit door and level completion.
#include "game/util/progress.h"
#include "tests/game/cave/cave_fixture.h"

namespace cave_test {
namespace {

using cave::ItemKind;

TEST(CaveItems, TheFirstItemIsPlacedAbout600msAfterTheCaveIsShown) {
  CaveRun r(7, {}, 580);
  EXPECT_EQ(r.currentItem(), nullptr);
  r.h->wait(40);
  const cave::Item* it = r.currentItem();
  ASSERT_NE(it, nullptr);
  EXPECT_TRUE(it->obj->isVisible);
  ASSERT_NE(it->obj->body(), nullptr);
  EXPECT_GE(it->originX, 0.05 * r.W() - 1);
  EXPECT_LE(it->originX, 0.95 * r.W());
  EXPECT_GE(it->originY, 0.6 * r.H() - 1);
  EXPECT_LE(it->originY, 0.95 * r.H());
  // Held at home whatever pushes it.
  it->obj->body()->setLinearVelocity(200, 200);
  r.h->frames(10);
  EXPECT_NEAR(it->obj->x, it->originX, 1e-3);
  EXPECT_NEAR(it->obj->y, it->originY, 1e-3);
}

// The drawing range of an item's spot reaches into the rock in the floor's
// far corner (the right corner, the left one on a mirrored level). These
// runs draw their first spot there: the item is moved clear of the rock, on
// the same row, and the hero can take it.
TEST(CaveItems, AnItemDrawnOnARockIsMovedWhereTheHeroCanTakeIt) {
  struct Case {
    int level;
    std::int64_t epoch;   // the run's clock, which seeds the draws
  };
  for (const Case c : {Case{7, 1700001467}, Case{7, 1700000030}, Case{14, 1700001382}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", epoch " + std::to_string(c.epoch));
    CaveRun r(c.level, {}, 700, c.epoch);
    const cave::Item* it = r.currentItem();
    ASSERT_NE(it, nullptr);
    const double rockX = c.level % 2 == 0 ? 0 : r.W(), rockY = 0.92 * r.H();
    EXPECT_GE(std::hypot(it->originX - rockX, it->originY - rockY), 35 + 10);
    EXPECT_GE(it->originX, 0.05 * r.W() - 1);
    EXPECT_LE(it->originX, 0.95 * r.W());
    const double x = it->originX, y = it->originY;
    r.grab();
    r.walkTo(0.5 * r.W(), y, 0);
    EXPECT_TRUE(r.chase([&] { return qm::Vec2{x, y}; }, [&] { return r.scene().pickupCounter() > 1; }, 600));
  }
}

// Level 1: pickup target 6 means four ordinary items, then the key, then the door.
TEST(CaveItems, TargetSixIsFourItemsThenTheKeyThenTheDoor) {
  CaveRun r(1, {{"coins", 2}, {"keys", 1}, {"total", 10}});
  auto& s = r.scene();
  ASSERT_EQ(s.pickupTarget(), 6);
  const int carriedBefore = s.carried().sum();
  auto* door = r.sprite("gfx_door_1");
  r.grab();
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("item " + std::to_string(n));
    ASSERT_NE(r.currentItem() ? r.currentItem() : (r.h->wait(600), r.currentItem()), nullptr);
    EXPECT_NE(r.currentItem()->kind, ItemKind::Key);
    ASSERT_TRUE(r.collectCurrentItem());
    EXPECT_EQ(s.pickupCounter(), n + 1);
    EXPECT_EQ(door->frame(), 1);
    EXPECT_EQ(door->body(), nullptr);
  }
  r.h->wait(600);
  ASSERT_NE(r.currentItem(), nullptr);
  EXPECT_EQ(r.currentItem()->kind, ItemKind::Key);
  const int keysBefore = s.carried().keys;
  ASSERT_TRUE(r.collectCurrentItem());
  r.h->frames(2);
  EXPECT_EQ(s.carried().keys, keysBefore + 1);
  EXPECT_EQ(s.pickupCounter(), 6);
  EXPECT_EQ(door->frame(), 2);
  ASSERT_NE(door->body(), nullptr);
  r.h->wait(1000);
  EXPECT_EQ(r.currentItem(), nullptr);   // nothing after the key

  const int sum = s.carried().sum();
  EXPECT_EQ(sum, carriedBefore + 5);
  ASSERT_TRUE(r.enterExitDoor());
  r.events();
  r.release();   // at the exit: no release sound
  if (have_sounds()) { EXPECT_FALSE(CaveRun::has(r.events().strings("sounds"), "release")); }
  EXPECT_EQ(settings_mgr::getInt("on_deck", 0), 2);
  EXPECT_EQ(settings_mgr::getInt("level", 0), 2);
  EXPECT_EQ(settings_mgr::getLong("total", 0), 10 + sum * 1);
  EXPECT_EQ(settings_mgr::getInt("coins", 0), s.carried().coins);   // carried on, unchanged
  EXPECT_EQ(settings_mgr::getInt("die_cnt_on_this_screen", -1), 0);
  // The tally, 100 ms, then a 1200 ms slide down to the bridge of level 2.
  r.h->wait(2700);
  EXPECT_EQ(r.h->engine().scenes().currentName(), "cave");
  r.h->wait(200);
  EXPECT_TRUE(r.h->engine().scenes().inTransition());
  r.h->wait(1300);
  EXPECT_EQ(r.h->engine().scenes().currentName(), "bridge");
}

TEST(CaveItems, TheExitDoorIsNeitherSolidNorAnExitBeforeTheKey) {
  CaveRun r(7);
  auto& s = r.scene();
  r.grab();
  auto* door = r.obj("gfx_door_1");
  r.walkTo(door->x, 0.6 * r.H());
  r.slideTo(door->x, door->y, 4, 40);
  EXPECT_FALSE(s.finished());
  EXPECT_EQ(door->body(), nullptr);
  // The hero stands where the door is: nothing there stops it but the ceiling.
  EXPECT_NEAR(r.hero()->x, door->x, 8);
  EXPECT_NEAR(r.hero()->y, 0.57 * r.H(), 10);
}

TEST(CaveItems, CountsAreHeldAt99) {
  CaveRun r(7, {{"coins", 99}, {"apples", 99}, {"cherries", 99}, {"gems", 99}, {"keys", 3}});
  auto& s = r.scene();
  r.grab();
  for (int n = 0; n < 3; ++n) ASSERT_TRUE(r.collectCurrentItem());
  EXPECT_EQ(s.pickupCounter(), 4);
  const auto& c = s.carried();
  EXPECT_EQ(c.coins, 99);
  EXPECT_EQ(c.apples, 99);
  EXPECT_EQ(c.cherries, 99);
  EXPECT_EQ(c.gems, 99);
  r.h->frames(1);
  EXPECT_EQ(r.obj("coins_counter") ? dynamic_cast<qm::Text*>(r.obj("coins_counter"))->text() : "", "x99");
}

TEST(CaveItems, OneDrawInFiveIsAFruitOrAGem) {
  // Over many spawns on the default target the mix holds: mostly coins,
  // and each of the other three about a fifteenth of the time.
  CaveRun r(7);
  auto& s = r.scene();
  r.grab();
  int coins = 0, others = 0;
  for (int n = 0; n < 16; ++n) {
    const cave::Item* it = r.currentItem();
    if (!it) r.h->wait(600), it = r.currentItem();
    ASSERT_NE(it, nullptr);
    if (it->kind == ItemKind::Coin) ++coins;
    else if (it->kind != ItemKind::Key) ++others;
    ASSERT_TRUE(r.collectCurrentItem());
  }
  EXPECT_EQ(coins + others, 16);
  EXPECT_GT(coins, others);
  EXPECT_EQ(s.pickupCounter(), 17);
}

TEST(CaveItems, MenuDuringTheTallyKeepsTheProgressAndGoesToThePicker) {
  CaveRun r(1, {{"level", 1}, {"total", 0}});
  ASSERT_TRUE(r.finishLevel());
  const long long total = settings_mgr::getLong("total", 0);
  EXPECT_GT(total, 0);
  r.h->wait(500);
  ASSERT_TRUE(r.h->tapObject("gfx_menu_button"));
  EXPECT_TRUE(r.scene().leaving());
  EXPECT_TRUE(r.h->engine().scenes().getVar("from_game"));
  r.h->wait(4000);
  EXPECT_EQ(r.h->engine().scenes().currentName(), "picker");
  EXPECT_EQ(settings_mgr::getInt("on_deck", 0), 2);
  EXPECT_EQ(settings_mgr::getInt("level", 0), 2);
  EXPECT_EQ(settings_mgr::getLong("total", 0), total);
}

TEST(CaveItems, ReplayingAnEarlierLevelKeepsTheHighestLevel) {
  CaveRun r(3, {{"level", 20}});
  const bool done = r.finishLevel();
  ASSERT_TRUE(done) << "dead " << r.dead() << " counter " << r.scene().pickupCounter() << " item "
                    << (r.currentItem() ? r.currentItem()->originX : -1) << ","
                    << (r.currentItem() ? r.currentItem()->originY : -1) << " hero " << r.hero()->x << ","
                    << r.hero()->y;
  EXPECT_EQ(settings_mgr::getInt("on_deck", 0), 4);
  EXPECT_EQ(settings_mgr::getInt("level", 0), 20);
}

}  // namespace
}  // namespace cave_test
