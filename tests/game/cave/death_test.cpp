// Death in the cave and the retry reset; the menu button.
#include "game/util/fx.h"
#include "tests/game/cave/cave_fixture.h"

namespace cave_test {
namespace {

using cave::SlugState;

// Touch the spider of level 1 (or 34) until it kills the hero.
void die_to_spider(CaveRun& r) {
  auto* sp = r.obj("gfx_spider");
  r.avoid.clear();
  r.slideTo(r.fingerX, 0.6 * r.H(), 6, 0);
  ASSERT_TRUE(r.chase([&] { return qm::Vec2{std::clamp(sp->x, 10.0, r.W() - 10), sp->y}; },
                      [&] { return r.dead(); }, 60 * 30));
}

TEST(CaveDeath, LosesEverythingCarriedAndTheRetryResetsTheCave) {
  CaveRun r(1, {{"coins", 3}, {"keys", 1}, {"deaths", 4}});
  auto& s = r.scene();
  r.grab();
  ASSERT_TRUE(r.collectCurrentItem());
  ASSERT_TRUE(r.collectCurrentItem());
  ASSERT_EQ(s.pickupCounter(), 3);
  const play::Counts before = s.carried();
  r.events();
  die_to_spider(r);
  auto ev = r.events();
  EXPECT_TRUE(CaveRun::has(ev.console, "the spider just got you"));
  // Everything carried is lost and stored as 0; a burst for each kind carried.
  const auto& c = s.carried();
  EXPECT_EQ(c.sum(), 0);
  for (const char* k : {"coins", "keys", "cherries", "gems", "apples"}) EXPECT_EQ(settings_mgr::getInt(k, -1), 0) << k;
  r.h->wait(300);   // the bursts leave 250 ms after the death
  EXPECT_EQ(fx::emitter("coins")->liveCount() > 0, before.coins > 0);
  EXPECT_EQ(fx::emitter("keys")->liveCount() > 0, before.keys > 0);
  EXPECT_EQ(fx::emitter("apples")->liveCount() > 0, before.apples > 0);
  EXPECT_EQ(fx::emitter("gems")->liveCount() > 0, before.gems > 0);
  EXPECT_EQ(fx::emitter("cherries")->liveCount() > 0, before.cherries > 0);
  r.release();   // no release sound while dead
  if (have_sounds()) { EXPECT_FALSE(CaveRun::has(r.events().strings("sounds"), "release")); }

  // The popup is up 900 ms after the death; a touch before that does nothing.
  r.h->wait(300);
  r.h->touch(TouchPhase::Began, 0.5 * r.W(), 0.5 * r.H());
  r.h->frames(1);
  r.h->touch(TouchPhase::Ended, 0.5 * r.W(), 0.5 * r.H());
  r.h->frames(1);
  EXPECT_TRUE(s.dead());
  EXPECT_EQ(settings_mgr::getInt("deaths", -1), 4);
  EXPECT_NEAR(r.hero()->rotation, 90, 1e-6);   // it faced left in the door
  r.events();

  r.retryAfterDeath();
  ev = r.events();
  EXPECT_EQ(settings_mgr::getInt("deaths", -1), 5);
  EXPECT_EQ(settings_mgr::getInt("die_cnt_on_this_screen", -1), 1);
  ASSERT_FALSE(ev.list("analytics").empty());
  EXPECT_EQ(ev.list("analytics").back(), nlohmann::json::array({"cave", "death", "1|1"}));
  EXPECT_FALSE(s.dead());
  EXPECT_TRUE(s.waiting());
  EXPECT_TRUE(s.armed());
  EXPECT_EQ(s.pickupCounter(), 1);
  EXPECT_EQ(s.carried().sum(), 0);
  EXPECT_EQ(r.obj("gfx_blocker")->alpha, 0);
  EXPECT_EQ(r.sprite("gfx_door_1")->frame(), 1);
  EXPECT_EQ(r.sprite("gfx_door_2")->frame(), 2);
  EXPECT_FALSE(s.hasJoint());
  auto* hero = r.hero();
  EXPECT_NEAR(hero->x, r.obj("gfx_door_2")->x, 1e-6);
  EXPECT_NEAR(std::fabs(hero->xScale), 0.16, 1e-9);
  EXPECT_EQ(hero->rotation, 0);
  EXPECT_NEAR(hero->alpha, 1, 1e-9);
  ASSERT_NE(hero->body(), nullptr);
  // Standing still on its first frame in the door, as when the cave was
  // entered, however it was running when it died.
  EXPECT_EQ(r.sprite("gfx_player_run")->frame(), 1);
  EXPECT_FALSE(r.sprite("gfx_player_run")->isPlaying());
  // The same cave again from its first item, 600 ms after the retry.
  r.h->wait(300);
  ASSERT_NE(r.currentItem(), nullptr);
  r.grab();
  r.avoid = {"gfx_spider"};
  ASSERT_TRUE(r.collectCurrentItem());
  EXPECT_EQ(s.pickupCounter(), 2);
  EXPECT_EQ(settings_mgr::getInt("on_deck", 0), 1);
}

TEST(CaveDeath, RetryClosesTheOpenedExitAndAsksForEveryItemAgain) {
  CaveRun r(1);
  auto& s = r.scene();
  r.grab();
  while (s.pickupCounter() < s.pickupTarget()) ASSERT_TRUE(r.collectCurrentItem());
  r.h->frames(2);
  ASSERT_NE(r.obj("gfx_door_1")->body(), nullptr);
  die_to_spider(r);
  r.retryAfterDeath();
  EXPECT_EQ(r.sprite("gfx_door_1")->frame(), 1);
  EXPECT_EQ(r.obj("gfx_door_1")->body(), nullptr);
  EXPECT_EQ(s.pickupCounter(), 1);
  r.h->wait(300);
  ASSERT_NE(r.currentItem(), nullptr);
  EXPECT_NE(r.currentItem()->kind, cave::ItemKind::Key);
}

TEST(CaveDeath, RetryResetsTheChasersAndKeepsTheGuards) {
  // Level 34: dragon, spider, slug, skeleton, knight.
  CaveRun r(34);
  auto& s = r.scene();
  r.grab();
  r.avoid.clear();
  r.slideTo(r.fingerX, 0.6 * r.H(), 6, 0);
  auto* knight = r.obj("gfx_knight_1");
  ASSERT_TRUE(r.chase([&] { return qm::Vec2{knight->x, knight->y}; }, [&] { return r.dead(); }, 60 * 30));
  EXPECT_FALSE(r.obj("gfx_dragon")->isVisible);
  const cave::SkeletonState skState = s.skeleton(0)->state();
  const double skY = s.skeleton(0)->sprite().y;
  r.h->wait(500);
  EXPECT_FALSE(r.obj("gfx_dragon")->isVisible);   // hidden all through the death
  EXPECT_FALSE(r.sprite("gfx_skeleton_1")->isPlaying());
  r.retryAfterDeath();
  EXPECT_TRUE(r.obj("gfx_dragon")->isVisible);
  EXPECT_EQ(s.slug()->state() == SlugState::InTheGround || s.slug()->state() == SlugState::ComingOut, true);
  EXPECT_EQ(r.obj("gfx_slug")->body(), nullptr);
  EXPECT_FALSE(s.launcher()->busy(0));
  EXPECT_FALSE(s.launcher()->busy(1));
  EXPECT_FALSE(r.obj("gfx_fb1")->isVisible);
  EXPECT_EQ(r.obj("gfx_fb1")->body(), nullptr);
  EXPECT_EQ(s.skeleton(0)->state(), skState);
  EXPECT_NEAR(s.skeleton(0)->sprite().y, skY, 1e-3);
  EXPECT_TRUE(s.hasLastTouchX());   // not cleared by a retry
}

TEST(CaveDeath, TwoDeadlyContactsAtOnceMakeOneDeath) {
  CaveRun r(5);   // a spider and an orge
  auto& s = r.scene();
  r.grab();
  r.slideTo(r.fingerX, 0.65 * r.H(), 8, 0);
  ASSERT_FALSE(s.dead());
  r.events();
  auto* hero = r.hero();
  for (const char* n : {"gfx_spider", "gfx_orge"}) {
    r.obj(n)->x = hero->x;
    r.obj(n)->y = hero->y;
  }
  r.h->frames(2);
  ASSERT_TRUE(s.dead());
  int lines = 0;
  for (const std::string& l : r.events().console)
    if (l.find("just got you") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

TEST(CaveDeath, PerScreenDeathCountUnlocksTheBadgeAndTotalDeathsWrap) {
  struct Case {
    int onScreen, deaths;
    bool badge;
    int deathsAfter;
  };
  const Case cases[] = {
      {0, 0, false, 1},
      {8, 10, false, 11},
      {9, 10, true, 11},    // the tenth death on this screen
      {15, 100, true, 0},   // past 100 the count starts again at 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("on screen " + std::to_string(c.onScreen) + ", deaths " + std::to_string(c.deaths));
    CaveRun r(1, {{"die_cnt_on_this_screen", c.onScreen}, {"deaths", c.deaths}});
    r.grab();
    die_to_spider(r);
    // Nothing carried: no burst.
    r.h->wait(300);
    for (const char* k : {"coins", "keys", "cherries", "gems", "apples"}) EXPECT_EQ(fx::emitter(k)->liveCount(), 0u);
    r.events();
    r.retryAfterDeath();
    auto ev = r.events();
    EXPECT_EQ(CaveRun::has(ev.strings("badges"), "qlm003"), c.badge);
    EXPECT_EQ(settings_mgr::getInt("deaths", -1), c.deathsAfter);
    EXPECT_EQ(settings_mgr::getInt("die_cnt_on_this_screen", -1), c.onScreen + 1);
  }
}

// A fireball is brought to the front when it is thrown; the next frame puts
// the death popup back above it: blocker, popup image, bottom text, and the
// top text frontmost.
TEST(CaveDeath, PopupStaysAboveAThrownFireballTopTextFrontmost) {
  CaveRun r(4);   // the dragon throws
  auto& s = r.scene();
  r.grab();
  r.walkTo(0.5 * r.W(), 0.75 * r.H(), 0);
  for (int i = 0; i < 120 && !s.launcher()->busy(0); ++i) r.moveFinger(r.fingerX, r.fingerY);
  ASSERT_TRUE(s.launcher()->busy(0));
  r.h->frames(1);
  qm::Group* v = r.hero()->parent();
  ASSERT_NE(v, nullptr);
  const auto& kids = v->children();
  ASSERT_GE(kids.size(), 4u);
  const char* want[4] = {"gfx_blocker", "gfx_death_popup", "gfx_text_bottom", "gfx_text_top"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kids[kids.size() - 4 + i]->name, want[i]) << i;
}

TEST(CaveMenu, IgnoresTapsInTheFirstSecondThenLeavesForThePicker) {
  CaveRun r(1, {{"coins", 2}}, 500);
  ASSERT_TRUE(r.h->tapObject("gfx_menu_button"));
  EXPECT_FALSE(r.scene().leaving());
  r.h->wait(600);
  r.events();
  ASSERT_TRUE(r.h->tapObject("gfx_menu_button"));
  EXPECT_TRUE(r.scene().leaving());
  EXPECT_TRUE(r.h->engine().scenes().getVar("from_game"));
  r.h->wait(1500);
  EXPECT_EQ(r.h->engine().scenes().currentName(), "picker");
  EXPECT_EQ(settings_mgr::getInt("on_deck", 0), 1);   // no progress
  if (have_sounds()) { EXPECT_TRUE(CaveRun::has(r.events().strings("sounds"), "play_bg_music")); }
}

TEST(CaveMenu, LeavesFromADeathToo) {
  CaveRun r(1);
  r.grab();
  die_to_spider(r);
  r.h->wait(1000);
  ASSERT_TRUE(r.h->tapObject("gfx_menu_button"));
  r.h->wait(1500);
  EXPECT_EQ(r.h->engine().scenes().currentName(), "picker");
}

}  // namespace
}  // namespace cave_test
