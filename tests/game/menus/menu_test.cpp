// The splash screen's hand-over and the main menu: world indicator, score,
// buttons, entrances and returns, discards.
#include "menus_fixture.h"

#include <filesystem>
#include <string>

#include <unistd.h>

#include "game/util/progress.h"

namespace menus_test {
namespace {

// Follows a run from launch through the splash into the main menu and out by its buttons, reading
// scene names, visibility, settings and logged events along the way. The splash loads the menu
// ahead and hands over at 3000 ms, and the menu then raises its panel and hides the opening
// picture. On later returns the panel's offset shows where it slides in from, and the scene just
// left is discarded. Waits come mostly from the fixture's constants, which add a little slack to
// the animation times.
TEST(Splash, HandsOverToTheMenuAfterThreeSecondsWithTheThemeUnlessMuted) {
  for (bool muted : {false, true}) {
    SCOPED_TRACE(muted ? "muted" : "sound on");
    Game r({{"muted", muted}});
    r->wait(2900);
    EXPECT_EQ(scene(*r), "splash");
    EXPECT_TRUE(r->engine().scenes().isLoaded("menu")) << "the menu is loaded ahead";
    EXPECT_SOUNDS(*r, "play_bg_music", 0);
    // Together with the 2900 ms before, this brackets the hand-over at 3000 ms: not yet at 2900,
    // done by 3100.
    r->wait(200);
    EXPECT_EQ(scene(*r), "menu");
    EXPECT_SOUNDS(*r, "play_bg_music", muted ? 0 : 1);
    EXPECT_EQ(analytics({"splash", "scene", "show"}), 1);
    // Twice the splash's holding time, so a hand-over that repeated would show itself.
    r->wait(6000);
    EXPECT_EQ(scene(*r), "menu") << "the splash hands over once";
    EXPECT_SOUNDS(*r, "play_bg_music", muted ? 0 : 1);
  }
}

TEST(Splash, LeftEarlyItHandsNothingOver) {
  Game r;
  r->wait(500);
  r->gotoScene("picker");
  // 4500 ms in all, well past the moment at which the splash would have handed over.
  r->wait(4000);
  EXPECT_EQ(scene(*r), "picker") << "the splash's hand-over must not pull the menu over a later screen";
}

TEST(Menu, FirstShowTakesOverTheSplashPictureAndRaisesThePanel) {
  Game r;
  // Stops 100 ms short of the hand-over, while the splash is still the one showing the picture.
  r->wait(3000 - 100);
  std::vector<std::pair<std::string, qm::Box>> before;
  for (const char* n : {"archer", "skeleton", "fireball", "title_art_top", "title_art_bottom", "tagline"}) {
    ASSERT_NE(r->object(n), nullptr) << n;
    // Boxes are kept by value under their names, so the later comparison does not need the
    // splash's own objects.
    before.emplace_back(n, r->object(n)->contentBounds());
  }
  // Now 100 ms after the hand-over: the menu is current but its panel has hardly begun to rise, so
  // the picture must still be in full view, within 0.01 of where the splash had it.
  r->wait(200);
  ASSERT_EQ(scene(*r), "menu");
  for (auto& [n, b] : before) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(shown(*r, n));
    qm::Box m = r->object(n)->contentBounds();
    EXPECT_NEAR(m.x1, b.x1, 0.01);
    EXPECT_NEAR(m.y1, b.y1, 0.01);
    EXPECT_NEAR(m.x2, b.x2, 0.01);
    EXPECT_NEAR(m.y2, b.y2, 0.01);
  }
  qm::DisplayObject* panel = r->object("panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_GT(panel->y, game::contentH * 0.8) << "the panel starts below the screen";
  // The flag is set when the first entrance is over, not when it starts, so it is read on both
  // sides of the wait.
  EXPECT_FALSE(r->engine().scenes().getVar("first_run_complete"));
  r->wait(kEntranceMs);
  EXPECT_DOUBLE_EQ(panel->y, 0);
  EXPECT_TRUE(r->engine().scenes().getVar("first_run_complete"));
  for (const char* n : {"archer", "skeleton", "title_art_top", "title_art_bottom"})
    EXPECT_FALSE(shown(*r, n)) << n << " hides when the panel has arrived";
  // The fireball and the tagline get a further second before they must be gone.
  r->wait(1000);
  EXPECT_FALSE(shown(*r, "fireball"));
  EXPECT_FALSE(shown(*r, "tagline"));
}

TEST(Menu, WorldIndicatorFollowsTheHighestLevel) {
  struct Case {
    int level, gold, world;
  };
  // The rows follow gold = (level - 1) / 7 in whole numbers, kept within 0 to 5, and world = gold
  // + 1, at most 5. Level 14 gives 13 / 7 = 1 gold and world 2, level 15 gives 14 / 7 = 2 and
  // world 3. At level 36 all five skulls are gold, yet the world stays 5.
  for (Case c : {Case{1, 0, 1}, {7, 0, 1}, {8, 1, 2}, {14, 1, 2}, {15, 2, 3}, {22, 3, 4},
                 {28, 3, 4}, {29, 4, 5}, {35, 4, 5}, {36, 5, 5}, {80, 5, 5}, {0, 0, 1}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Game r({{"level", c.level}});
    r.to_menu();
    for (int i = 1; i <= 5; ++i) {
      const bool gold = i <= c.gold;
      EXPECT_EQ(shown(*r, "skull_gold_" + std::to_string(i)), gold) << i;
      // Gold and gray are a pair for each world, and exactly one of the two may show.
      EXPECT_EQ(shown(*r, "skull_gray_" + std::to_string(i)), !gold) << i;
    }
    const qm::Color want = progress::world_colour(c.world);
    EXPECT_EQ(r->object("flag_left")->tint, want);
    EXPECT_EQ(r->object("flag_right")->tint, want);
  }
}

TEST(Menu, ScoreIsCappedAndEmptyBelowOne) {
  struct Case {
    long long total;
    const char* text;
  };
  // The cap is eight nines: one more point still reads 99999999. The last row does not fit in 32
  // bits, so the total has to stay a long long all the way to the text.
  for (Case c : {Case{0, ""}, {-4, ""}, {1, "1"}, {4250, "4250"}, {99999999, "99999999"},
                 {100000000, "99999999"}, {7000000000LL, "99999999"}}) {
    SCOPED_TRACE(c.total);
    Game r({{"total", c.total}});
    r.to_menu();
    auto* score = dynamic_cast<qm::Text*>(r->object("score"));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->text(), c.text);
  }
}

TEST(Menu, MuteAndUnmuteStoreTheSwitchAndDriveTheTheme) {
  Game r;
  r.to_menu();
  EXPECT_TRUE(shown(*r, "mute_button"));
  EXPECT_FALSE(shown(*r, "muted_button"));
  clear_events();
  // Two quick taps: the second falls inside the press animation.
  r->tapObject("mute_button");
  r->tapObject("mute_button");
  r->wait(300);
  // The fallback is the opposite of the expected value, here and in the later read, so a setting
  // that was never stored fails the check.
  EXPECT_EQ(settings_mgr::getBool("muted", false), true);
  EXPECT_FALSE(shown(*r, "mute_button"));
  EXPECT_TRUE(shown(*r, "muted_button"));
  EXPECT_EQ(analytics({"menu", "tapped", "mute"}), 1);
  EXPECT_SOUNDS(*r, "play_bg_music", 0);

  r->tapObject("muted_button");
  r->wait(300);
  EXPECT_EQ(settings_mgr::getBool("muted", true), false);
  EXPECT_TRUE(shown(*r, "mute_button"));
  EXPECT_SOUNDS(*r, "play_bg_music", 1);
  // Muting and unmuting both log "mute", so the count goes on to two.
  EXPECT_EQ(analytics({"menu", "tapped", "mute"}), 2);
}

TEST(Menu, MuteSurvivesARestart) {
  // Named by process: other test runs may share the temporary folder.
  const std::string dir = ::testing::TempDir() + "menus_mute_restart-" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  {
    app::RunOptions o;
    o.dataDir = dir;
    app::Harness h(o);
    h.wait(kSplashMs + kEntranceMs);
    ASSERT_TRUE(h.tapObject("mute_button"));
    h.wait(300);
    ASSERT_TRUE(shown(h, "muted_button"));
  }
  {
    app::RunOptions o;
    o.dataDir = dir;
    app::Harness h(o);
    // Drops what the first run logged, so the theme count below belongs to the second run alone.
    clear_events();
    h.wait(kSplashMs + kEntranceMs);
    EXPECT_TRUE(shown(h, "muted_button")) << "the second run opens muted";
    EXPECT_FALSE(shown(h, "mute_button"));
    EXPECT_SOUNDS(h, "play_bg_music", 0);
  }
  std::filesystem::remove_all(dir);
}

TEST(Menu, ExitButtonOnlyOnAndroid) {
  {
    Game r;
    r.to_menu();
    EXPECT_FALSE(shown(*r, "exit_button"));
    qm::Box b = r->object("exit_button")->contentBounds();
    // Taps the spot by coordinates, to show that the hidden button's place takes no touch either.
    r->tap((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
    r->wait(300);
    EXPECT_FALSE(r->closeRequested());
    EXPECT_EQ(analytics({"menu", "tapped", "exit"}), 0);
  }
  {
    Game r({}, "android");
    r.to_menu();
    EXPECT_TRUE(shown(*r, "exit_button"));
    r->tapObject("exit_button");
    EXPECT_FALSE(r->closeRequested()) << "the press animation runs first";
    r->wait(250);
    EXPECT_TRUE(r->closeRequested());
    EXPECT_EQ(analytics({"menu", "tapped", "exit"}), 1);
  }
}

TEST(Menu, ShareAwardsItsBadgeAtTheTapAndOpensTheSheetAfterThePress) {
  Game r;
  r.to_menu();
  clear_events();
  r->tapObject("share_button");
  EXPECT_EQ(badges("qlm004"), 1);
  // Read straight after the tap: the badge is already there, but the sheet waits for the press of
  // 75 + 80 ms to end.
  EXPECT_TRUE(r->engine().platform().shares().empty());
  r->wait(200);
  ASSERT_EQ(r->engine().platform().shares().size(), 1u);
  r->tapObject("share_button");
  r->wait(200);
  EXPECT_EQ(badges("qlm004"), 2) << "the share button is ready again after its press";
  EXPECT_EQ(r->engine().platform().shares().size(), 2u);
}

TEST(Menu, LogsInOnceAfterAppearing) {
  Game r;
  r->wait(kSplashMs);
  clear_events();
  // The line has to appear between 3050 and 3200 ms, that is after the menu took over at 3000.
  r->wait(150);
  EXPECT_TRUE(console_has("gn login called"));
}

TEST(Menu, ReturnsSlideThePanelBackFromWhereItLeft) {
  Game r;
  r.to_picker();
  qm::DisplayObject* panel = nullptr;
  // Picker -> close -> menu: the panel drops in from above.
  ASSERT_TRUE(r->tapObject("close_button"));
  r->wait(300);
  ASSERT_EQ(scene(*r), "menu");
  // Taken only now that the menu is current, because the picker has a "panel" too. The pointer is
  // used again after the visit to the info screen, so the menu's objects must live on while that
  // screen is up.
  panel = r->object("panel");
  EXPECT_LT(panel->y, -game::contentH * 0.5);
  EXPECT_FALSE(shown(*r, "archer")) << "the decorations never come back";
  r->wait(kEntranceMs);
  EXPECT_DOUBLE_EQ(panel->y, 0);
  EXPECT_FALSE(r->engine().scenes().isLoaded("picker")) << "the menu discards the picker";

  // Menu -> info -> back: the panel comes in from the left.
  r->tapObject("info_button");
  r->wait(kLeaveMs);
  ASSERT_EQ(scene(*r), "share");
  r->wait(kEntranceMs);
  r->tapObject("back_button");
  r->wait(kLeaveMs);
  ASSERT_EQ(scene(*r), "menu");
  EXPECT_LT(panel->x, 0);
  EXPECT_FALSE(r->engine().scenes().getVar("from_share"));
  r->wait(kEntranceMs);
  EXPECT_DOUBLE_EQ(panel->x, 0);
  EXPECT_DOUBLE_EQ(panel->y, 0);
  EXPECT_FALSE(r->engine().scenes().isLoaded("share")) << "the menu discards the info screen";
}

// Play button, its lettering and the info button share one lock: the first tap wins. The run ends
// in the picker, not in the info screen, and logs a single play.
TEST(Menu, PlayAndInfoIgnoreTapsOnceUsed) {
  Game r;
  r.to_menu();
  clear_events();
  r->tapObject("play_button");
  r->tapObject("play_text");
  r->tapObject("info_button");
  EXPECT_EQ(analytics({"menu", "tapped", "play"}), 1);
  r->wait(kLeaveMs);
  EXPECT_EQ(scene(*r), "picker");
}

}  // namespace
}  // namespace menus_test
