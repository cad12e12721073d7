// The level picker: page dressing from the highest level, paging, choosing a
// stage, the ready flag, the run resets and the two entrances.
#include "menus_fixture.h"

#include "game/util/progress.h"

namespace menus_test {
namespace {

// Reaches the picker from the menu or by a direct cross-fade and checks its pages, its choices and
// when it takes taps. Two stored levels matter: "level", the highest reached, decides what is
// open, while "on_deck" receives the stage chosen. dressing() and arrows() turn what is visible
// into short strings, so a table can spell out whole pages, and page_to() taps an arrow and waits
// the page change out. The screen's "ready" flag is false while it enters, changes page or leaves,
// and taps made then must have no effect.
constexpr double kPageMs = 250 + 250 + 50;
constexpr double kChooseMs = 300 + 750 + 50;   // pulse, then the cross-fade

int page(app::Harness& h) { return flags(h)["page"].get<int>(); }

// Which of the seven stages can be started ("1" open, "." locked), and
// whether the world-done skull stands on stage 7 ("S").
std::string dressing(app::Harness& h) {
  // Button, number and lock must agree for each stage; a mismatch fails the test but the string is
  // still finished. In a finished world, "111111.S", stage 7 has no button or number, its lock
  // still counts as shown, and the skull stands there as well.
  std::string s;
  for (int i = 1; i <= 7; ++i) {
    const std::string n = std::to_string(i);
    const bool open = shown(h, "stage_button_" + n);
    EXPECT_EQ(open, shown(h, "stage_number_" + n)) << "button and number of stage " << n;
    EXPECT_EQ(open, !shown(h, "lock_" + n)) << "lock of stage " << n;
    s += open ? '1' : '.';
  }
  if (shown(h, "world_done_skull")) s += 'S';
  return s;
}

// The arrow standing in each place: "<" previous, ">" next, "x" disabled.
std::string arrows(app::Harness& h) {
  std::string s;
  const bool prev = shown(h, "previous_arrow"), next = shown(h, "next_arrow");
  const bool dis = shown(h, "disabled_arrow");
  // One disabled arrow serves both ends, so its side is told by x against the middle of the
  // content. On page 1 it stands left and gives "x>", on page 5 right and gives "<x"; a place with
  // no arrow at all gives "?".
  const double dx = dis ? h.object("disabled_arrow")->x : 0;
  const bool disLeft = dis && dx < game::contentW / 2;
  s += prev ? "<" : (disLeft ? "x" : "?");
  s += next ? ">" : (dis && !disLeft ? "x" : "?");
  if (dis) {
    // The disabled arrow faces the way of the arrow it stands in for.
    const double xs = h.object("disabled_arrow")->xScale;
    EXPECT_EQ(xs < 0, disLeft);
  }
  return s;
}

// Only the sign of dir counts. The result of the tap is not checked, so at either end a call may
// leave the page as it was; callers check the page themselves.
void page_to(Game& r, int dir) {
  r->tapObject(dir > 0 ? "next_arrow" : "previous_arrow");
  r->wait(kPageMs);
}

TEST(Picker, PagesAreDressedFromTheHighestLevel) {
  struct Case {
    int level;
    int first_page;
    std::vector<std::string> pages;   // dressing of pages 1..5
  };
  // The first page is (level - 1) / 7 + 1 in whole numbers, at most 5. Level 24 gives 23 / 7 + 1 =
  // 4, and as pages 1 to 3 hold 21 stages, three are open on page 4. Level 35 opens the whole last
  // page, 36 puts the skull there, and 0 is dressed like 1.
  const std::vector<Case> cases = {
      {1, 1, {"1......", ".......", ".......", ".......", "......."}},
      {7, 1, {"1111111", ".......", ".......", ".......", "......."}},
      {8, 2, {"111111.S", "1......", ".......", ".......", "......."}},
      {24, 4, {"111111.S", "111111.S", "111111.S", "111....", "......."}},
      {35, 5, {"111111.S", "111111.S", "111111.S", "111111.S", "1111111"}},
      {36, 5, {"111111.S", "111111.S", "111111.S", "111111.S", "111111.S"}},
      {0, 1, {"1......", ".......", ".......", ".......", "......."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Game r({{"level", c.level}});
    r.to_picker();
    EXPECT_EQ(page(*r), c.first_page);
    while (page(*r) > 1) page_to(r, -1);
    for (int p = 1; p <= 5; ++p) {
      SCOPED_TRACE("page " + std::to_string(p));
      ASSERT_EQ(page(*r), p);
      EXPECT_EQ(dressing(*r), c.pages[p - 1]);
      EXPECT_EQ(arrows(*r), p == 1 ? "x>" : p == 5 ? "<x" : "<>");
      EXPECT_EQ(r->object("flag_left")->tint, progress::world_colour(p));
      EXPECT_EQ(r->object("flag_right")->tint, progress::world_colour(p));
      // Page 5 has no next arrow, so the walk stops there.
      if (p < 5) page_to(r, +1);
    }
  }
}

TEST(Picker, PageStaysWithinOneToFive) {
  Game r({{"level", 36}});
  r.to_picker();
  ASSERT_EQ(page(*r), 5);
  r->tapObject("disabled_arrow");
  r->wait(kPageMs);
  EXPECT_EQ(page(*r), 5);
  EXPECT_TRUE(flags(*r)["ready"]);
  // Four steps lead from page 5 to page 1; the other two try to go beyond it.
  for (int i = 0; i < 6; ++i) page_to(r, -1);
  EXPECT_EQ(page(*r), 1);
  EXPECT_EQ(arrows(*r), "x>");
}

TEST(Picker, ChoosingAStageStoresTheLevelOnDeckAndCrossFadesToTheBridge) {
  struct Case {
    int level, page, stage, on_deck;
  };
  // on_deck is (page - 1) * 7 + stage: page 4, stage 3 gives 21 + 3 = 24, and page 5, stage 6
  // gives 28 + 6 = 34. The last two rows pick a stage below the highest level, which must then
  // stay as it is.
  for (Case c : {Case{24, 4, 3, 24}, {1, 1, 1, 1}, {7, 1, 7, 7}, {36, 5, 6, 34}, {20, 1, 5, 5}}) {
    SCOPED_TRACE("page " + std::to_string(c.page) + " stage " + std::to_string(c.stage));
    // 99 is no stage at all, so the value read later can only come from the tap.
    Game r({{"level", c.level}, {"on_deck", 99}});
    r.to_picker();
    while (page(*r) > c.page) page_to(r, -1);
    ASSERT_EQ(page(*r), c.page);
    clear_events();
    // The number stands over the button: one tap starts the level once.
    ASSERT_TRUE(r->tapObject("stage_number_" + std::to_string(c.stage)));
    r->tapObject("stage_button_" + std::to_string(c.stage));
    // Read with no wait: the choice is stored at the tap, before the pulse and the cross-fade.
    EXPECT_EQ(setting_int("on_deck"), c.on_deck);
    EXPECT_EQ(analytics({"picker", "play", c.on_deck}), 1);
    EXPECT_EQ(flags(*r)["ready"], false);
    r->wait(kChooseMs);
    EXPECT_EQ(scene(*r), "bridge");
    EXPECT_EQ(setting_int("level"), c.level < 1 ? 1 : c.level) << "choosing never raises the level";
  }
}

TEST(Picker, LockedStagesAndTheSkullDoNothing) {
  // Level 8 opens on page 2 with only its first stage free. Page 1 is finished and has the skull,
  // page 2 has the lock on stage 2.
  Game r({{"level", 8}, {"on_deck", 8}});
  r.to_picker();
  page_to(r, -1);
  clear_events();
  r->tapObject("world_done_skull");
  // Waits as long as a real choice would take, so a level started by mistake would be seen.
  r->wait(kChooseMs);
  EXPECT_EQ(scene(*r), "picker");
  page_to(r, +1);
  r->tapObject("lock_2");
  r->wait(kChooseMs);
  EXPECT_EQ(scene(*r), "picker");
  EXPECT_EQ(setting_int("on_deck"), 8);
}

TEST(Picker, TapsWhileNotReadyDoNothing) {
  // Level 15 opens on page 3, where stage 1 is free and would store 15. A tap let through would
  // therefore change the 3 put in on_deck.
  Game r({{"level", 15}, {"on_deck", 3}});
  r.to_menu();
  r->tapObject("play_button");
  r->wait(kLeaveMs);
  ASSERT_EQ(scene(*r), "picker");
  // Entering: the panel is still rising.
  EXPECT_EQ(flags(*r)["ready"], false);
  r->tapObject("stage_number_1");
  r->tapObject("next_arrow");
  r->tapObject("close_button");
  r->wait(50);
  EXPECT_EQ(setting_int("on_deck"), 3);
  r->wait(kEntranceMs);
  EXPECT_EQ(page(*r), 3) << "the arrow tap while entering changed nothing";
  ASSERT_EQ(flags(*r)["ready"], true);
  // Changing page: a second arrow tap and a stage tap go unheard.
  r->tapObject("previous_arrow");
  r->tapObject("previous_arrow");
  r->tapObject("stage_number_2");
  r->wait(kPageMs);
  // One page back, not two: the second arrow tap was dropped, not queued until the page had
  // changed.
  EXPECT_EQ(page(*r), 2);
  EXPECT_EQ(setting_int("on_deck"), 3);
  EXPECT_EQ(scene(*r), "picker");
  // Leaving: after close, nothing else is taken.
  r->tapObject("close_button");
  r->tapObject("stage_number_1");
  r->wait(400);
  EXPECT_EQ(scene(*r), "menu");
  // Stage 1 of page 2 is free at level 15 and would have stored 8.
  EXPECT_EQ(setting_int("on_deck"), 3);
}

TEST(Picker, EveryEntryClearsTheRunAndShowsTheScore) {
  for (long long total : {0LL, 5120LL}) {
    SCOPED_TRACE(total);
    // The seven counters start at different values other than zero, so each must really be
    // cleared. Total, highest level and stage on deck are not part of the run and have to survive.
    Game r({{"coins", 4}, {"keys", 1}, {"gems", 2}, {"apples", 3}, {"cherries", 5}, {"deaths", 7},
           {"die_cnt_on_this_screen", 6}, {"total", total}, {"level", 9}, {"on_deck", 11}});
    r.to_picker();
    for (const char* k : {"coins", "keys", "gems", "apples", "cherries", "deaths", "die_cnt_on_this_screen"})
      EXPECT_EQ(setting_int(k), 0) << k;
    EXPECT_EQ(settings_mgr::getLong("total", -1), total);
    EXPECT_EQ(setting_int("level"), 9);
    EXPECT_EQ(setting_int("on_deck"), 11);
    // A total of zero hides the score object.
    EXPECT_EQ(shown(*r, "score"), total != 0);
    if (total) {
      EXPECT_EQ(dynamic_cast<qm::Text*>(r->object("score"))->text(), "5120");
    }
    EXPECT_EQ(analytics({"picker", "level", 9}), 1);
    // The score is logged as text but the level as a number, and the comparison tells the two
    // apart.
    EXPECT_EQ(analytics({"picker", "score", std::to_string(total)}), 1);
  }
}

TEST(Picker, FromAPlayScreenThePanelIsInPlaceAtOnce) {
  Game r({{"level", 3}});
  r.to_menu();
  r->engine().scenes().setVar("from_game", true);
  r->gotoScene("picker", qm::Effect::CrossFade, 750);
  // Two frames into a 750 ms fade: the panel is in place and taps are taken before the fade is
  // over.
  r->frames(2);
  ASSERT_EQ(scene(*r), "picker");
  EXPECT_DOUBLE_EQ(r->object("panel")->y, 0);
  EXPECT_EQ(flags(*r)["ready"], true);
  r->wait(800);
  // The variable holds for one entrance. Left set, it would make the next one from the menu skip
  // the rise checked below.
  EXPECT_FALSE(r->engine().scenes().getVar("from_game"));
  // A later entrance from the menu rises from below again.
  r->tapObject("close_button");
  r->wait(400);
  ASSERT_EQ(scene(*r), "menu");
  r->wait(kEntranceMs);
  r->tapObject("play_button");
  r->wait(kLeaveMs);
  ASSERT_EQ(scene(*r), "picker");
  EXPECT_GT(r->object("panel")->y, 0);
  EXPECT_EQ(flags(*r)["ready"], false);
}

TEST(Picker, AStageChosenRightAfterLeavingABridgeStartsAFreshOne) {
  Game r({{"level", 5}});
  r.to_picker();
  r->tapObject("stage_number_1");
  r->wait(1100);
  ASSERT_EQ(scene(*r), "bridge");
  r->wait(1500);
  // The id of the scene's view tells one bridge from the next, although both go by the same name.
  const std::uint64_t first = r->engine().scenes().find("bridge")->view().id();
  ASSERT_TRUE(r->tapObject("gfx_menu_button"));
  // Wait until the picker has come in, then choose before the old bridge is discarded.
  for (int i = 0; i < 200 && !(scene(*r) == "picker" && flags(*r)["armed"] == true); ++i) r->frames(1);
  ASSERT_EQ(scene(*r), "picker");
  // The case exists only while the old bridge is still loaded; once it is discarded, a fresh one
  // would be no surprise.
  ASSERT_TRUE(r->engine().scenes().isLoaded("bridge"));
  r->tapObject("stage_number_2");
  r->wait(kChooseMs);
  ASSERT_EQ(scene(*r), "bridge");
  EXPECT_NE(r->engine().scenes().find("bridge")->view().id(), first);
  EXPECT_EQ(setting_int("on_deck"), 2);
}

// A page change zooms and fades the panel, but the close button and the arrows must not move with
// it. Level 15 opens on page 3, so going back to page 2 leaves the next arrow in use on both
// pages.
TEST(Picker, LiftedControlsStayStillWhileThePageChanges) {
  Game r({{"level", 15}});
  r.to_picker();
  const qm::Box close = r->object("close_button")->contentBounds();
  const qm::Box next = r->object("next_arrow")->contentBounds();
  r->tapObject("previous_arrow");
  r->wait(120);   // mid-zoom
  EXPECT_NE(r->object("panel")->xScale, 1);
  EXPECT_NEAR(r->object("close_button")->contentBounds().x1, close.x1, 0.01);
  EXPECT_NEAR(r->object("next_arrow")->contentBounds().y1, next.y1, 0.01);
  r->wait(kPageMs);
  // Exact values: any remainder of zoom or fade would add up from page to page.
  EXPECT_DOUBLE_EQ(r->object("panel")->xScale, 1);
  EXPECT_DOUBLE_EQ(r->object("panel")->alpha, 1);
}

}  // namespace
}  // namespace menus_test
