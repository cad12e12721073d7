// Level numbering and the progress operations.
#include "game/ui/play/counts.h"
#include "game/ui/screens.h"
#include "game/util/progress.h"
#include "game/util/sfx_mgr.h"
#include "tests/game/services/fixture.h"

namespace svc_test {
namespace {

using nlohmann::json;
using settings_mgr::getSetting;
using settings_mgr::putSetting;

// Levels 1 to 35 make five worlds of seven stages, where the seventh stage is the chest level and
// even levels are mirrored. The loop stops at 35 because level 36 breaks the pattern.
TEST(LevelNumbers, WorldStageMirroringAndKind) {
  for (int n = 1; n <= 35; ++n) {
    SCOPED_TRACE(n);
    // Integer division rounds down, so adding 6 first makes it round up: level 7 gives 13 / 7 = 1
    // and level 8 gives 14 / 7 = 2.
    const int w = (n + 6) / 7;   // ceil(n / 7)
    EXPECT_EQ(progress::world_of(n), w);
    EXPECT_EQ(progress::stage_of(n), n - 7 * (w - 1));
    EXPECT_EQ(progress::is_mirrored(n), n % 2 == 0);
    EXPECT_EQ(progress::is_chest_level(n), progress::stage_of(n) == 7);
  }
  struct Case {
    int n, world, stage;
  };
  // Literal values at both ends of each world, so a mistake in the formula above can't hide. Level
  // 36 stays in world 5 as stage 8; the formula would have put it in world 6, stage 1. Naming Case
  // in the first element is enough to fix the list's type.
  for (const Case& c : {Case{1, 1, 1}, {7, 1, 7}, {8, 2, 1}, {14, 2, 7}, {15, 3, 1}, {21, 3, 7},
                        {22, 4, 1}, {28, 4, 7}, {29, 5, 1}, {35, 5, 7}, {36, 5, 8}}) {
    EXPECT_EQ(progress::world_of(c.n), c.world) << c.n;
    EXPECT_EQ(progress::stage_of(c.n), c.stage) << c.n;
  }
  // Level 36 is stage 8, so not a chest. Zero is divisible by 7, so a bare remainder test would
  // wrongly accept it.
  EXPECT_FALSE(progress::is_chest_level(36));
  EXPECT_FALSE(progress::is_chest_level(0));
}

TEST(LevelNumbers, WorldColours) {
  struct Case {
    int world, r, g, b;
  };
  for (const Case& c : {Case{1, 111, 60, 181}, {2, 255, 0, 0}, {3, 0, 0, 255}, {4, 255, 255, 255}, {5, 0, 255, 0}})
    EXPECT_EQ(progress::world_colour(c.world), qm::Color::rgb255(c.r, c.g, c.b)) << c.world;
}

// Registers the game's scenes on top of the shared fixture, since leaving a play screen creates
// its target by scene name.
class ProgressTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    game::register_all_scenes(eng());
  }
  // Reads the table directly because getSetting would store its default for an absent key. A
  // result of -1 therefore means the key was never stored.
  int stored(const char* key) { return settings_mgr::table().value(key, -1); }
};

TEST_F(ProgressTest, ChoosingAStageStoresItsLevel) {
  struct Case {
    int page, stage, level;
  };
  // The level is 7 * (page - 1) + stage: page 3, stage 4 gives 14 + 4 = 18.
  for (const Case& c : {Case{1, 1, 1}, {1, 7, 7}, {2, 1, 8}, {3, 4, 18}, {5, 6, 34}, {5, 7, 35}}) {
    EXPECT_EQ(progress::choose_level(c.page, c.stage), c.level);
    EXPECT_EQ(stored("on_deck"), c.level);
  }
}

// The next level goes on deck whatever was reached before, while the highest level only ever
// rises. Finishing a cave also resets the deaths counted on this screen.
TEST_F(ProgressTest, AdvanceAfterACave) {
  struct Case {
    const char* what;
    int n;
    json levelBefore;   // null: never stored
    int onDeck, levelAfter;
    bool badge;
  };
  // The badge rows agree with a check on the highest level after the advance: starting at 17 or 18
  // ends at 18 and awards, starting at 19 stays at 19 and doesn't.
  const Case cases[] = {
      {"first cave of the game", 1, nullptr, 2, 2, false},
      {"cave 6 raises level to 7", 6, 3, 7, 7, false},
      {"replaying level 3 keeps level 20", 3, 20, 4, 20, false},
      {"cave 17 the first time", 17, 17, 18, 18, true},
      {"cave 17 again at level 18", 17, 18, 18, 18, true},
      {"cave 17 again at level 19", 17, 19, 18, 19, false},
      {"cave 16 does not award", 16, 10, 17, 17, false},
      {"cave 34", 34, 34, 35, 35, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table in memory must go as well as the file, or the previous row's level would survive
    // and be written out again at the next access.
    settings_mgr::unload_for_tests();
    fs::remove(settingsPath());
    if (!c.levelBefore.is_null()) putSetting("level", c.levelBefore);
    // Not zero, so that the reset checked below is visible.
    putSetting("die_cnt_on_this_screen", 4);
    putSetting("on_deck", c.n);
    // Drops events from the preparation, leaving only what the advance itself reports.
    qm::takeEvents();
    EXPECT_EQ(progress::advance_after_cave(c.n), c.n + 1);
    EXPECT_EQ(stored("on_deck"), c.onDeck);
    EXPECT_EQ(stored("level"), c.levelAfter);
    EXPECT_EQ(stored("die_cnt_on_this_screen"), 0);
    EXPECT_EQ(qm::takeEvents().strings("badges"), c.badge ? std::vector<std::string>{"qlm002"} : std::vector<std::string>{});
  }
}

// A chest moves the two level numbers as a cave does, but keeps the death count and awards no
// badge.
TEST_F(ProgressTest, AdvanceAfterAChest) {
  struct Case {
    int n, levelBefore, onDeck, levelAfter;
  };
  // Level 7 with 3 reached raises both numbers to 8; level 14 with 20 reached puts 15 on deck and
  // leaves 20 alone.
  for (const Case& c : {Case{7, 7, 8, 8}, {7, 3, 8, 8}, {14, 20, 15, 20}, {21, 22, 22, 22}, {35, 35, 36, 36}}) {
    SCOPED_TRACE(c.n);
    putSetting("level", c.levelBefore);
    putSetting("die_cnt_on_this_screen", 2);
    qm::takeEvents();
    EXPECT_EQ(progress::advance_after_chest(c.n), c.onDeck);
    EXPECT_EQ(stored("on_deck"), c.onDeck);
    EXPECT_EQ(stored("level"), c.levelAfter);
    EXPECT_EQ(stored("die_cnt_on_this_screen"), 2);
    EXPECT_TRUE(qm::takeEvents().strings("badges").empty());
  }
}

TEST_F(ProgressTest, EnteringThePickerClearsTheRunOnly) {
  // The counters all start above zero so that each clearing shows; total, level, on_deck and muted
  // must come through unchanged.
  const json before = {{"keys", 2},  {"coins", 4},  {"cherries", 1}, {"apples", 3},  {"gems", 5},
                       {"deaths", 7}, {"die_cnt_on_this_screen", 11}, {"total", 900}, {"level", 12},
                       {"on_deck", 12}, {"muted", true}};
  for (auto it = before.begin(); it != before.end(); ++it) putSetting(it.key(), it.value());
  progress::enter_picker();
  const json after = {{"keys", 0},  {"coins", 0},  {"cherries", 0}, {"apples", 0},  {"gems", 0},
                      {"deaths", 0}, {"die_cnt_on_this_screen", 0}, {"total", 900}, {"level", 12},
                      {"on_deck", 12}, {"muted", true}};
  // Comparing the whole table also catches a key that was added or dropped, and the file must
  // match it at once.
  EXPECT_EQ(settings_mgr::table(), after);
  EXPECT_EQ(settingsFile(), after);
}

TEST_F(ProgressTest, RestartingTheGameKeepsTheScore) {
  putSetting("level", 36);
  putSetting("on_deck", 36);
  putSetting("total", 123456);
  progress::restart_game();
  EXPECT_EQ(stored("level"), 1);
  EXPECT_EQ(stored("on_deck"), 1);
  EXPECT_EQ(stored("total"), 123456);
}

TEST_F(ProgressTest, LeavingAPlayScreen) {
  struct Case {
    bool bridge;
    int onDeck;
    const char* target;
    bool music;
  };
  // Only a bridge left with 36 on deck leads to hooray; a cave with the same number goes to the
  // picker. The theme starts for the picker alone.
  const Case cases[] = {
      {true, 12, "picker", true},   {false, 12, "picker", true}, {true, 36, "hooray", false},
      {false, 36, "picker", true},  {true, 8, "picker", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bridge ? "bridge " : "cave ") + std::to_string(c.onDeck));
    // A fresh boot per row clears the from_game variable that the previous row set, and the scenes
    // have to be registered again for it.
    boot({});
    game::register_all_scenes(eng());
    sfx::load();
    putSetting("on_deck", c.onDeck);
    putSetting("coins", 3);
    EXPECT_FALSE(progress::from_game());
    qm::takeEvents();
    const std::string target = progress::leave_target(c.bridge);
    EXPECT_EQ(target, c.target);
    // Leaving has two phases: this call sets from_game and prepares the target, then cross_fade_to
    // starts the music, and the target becomes current in the next step.
    progress::begin_leaving(target);
    EXPECT_TRUE(progress::from_game());
    EXPECT_EQ(eng().scenes().currentName(), "") << "the target is only created ahead";
    EXPECT_TRUE(qm::takeEvents().strings("sounds").empty()) << "the theme waits for the cross-fade";
    progress::cross_fade_to(target);
    EXPECT_EQ(qm::takeEvents().strings("sounds"),
              c.music ? std::vector<std::string>{"play_bg_music"} : std::vector<std::string>{});
    // Leaving changes no progress and keeps what is carried (the picker clears it).
    EXPECT_EQ(stored("on_deck"), c.onDeck);
    EXPECT_EQ(stored("coins"), 3);
    steps(1);
    EXPECT_EQ(eng().scenes().currentName(), c.target);
  }
}

TEST_F(ProgressTest, SceneVariablesReadFalseUntilSet) {
  EXPECT_FALSE(progress::from_game());
  EXPECT_FALSE(progress::from_share());
  EXPECT_FALSE(progress::first_run_complete());
  progress::set_from_share(true);
  progress::set_first_run_complete(true);
  // Read by name from the scene manager, which ties the progress setters to the variable names
  // used there.
  EXPECT_TRUE(eng().scenes().getVar("from_share"));
  EXPECT_TRUE(eng().scenes().getVar("first_run_complete"));
  progress::set_from_share(false);
  EXPECT_FALSE(progress::from_share());
  EXPECT_FALSE(settings_mgr::table().contains("from_share")) << "scene variables are never stored";
}

TEST_F(ProgressTest, CarriedCountsRoundTripThroughTheSettings) {
  play::Counts c;
  EXPECT_EQ(play::Counts::load().sum(), 0);
  c.coins = 4;
  c.keys = 1;
  c.gems = 99;
  c.store();
  const play::Counts back = play::Counts::load();
  // Counts never set are stored as zeros, and the sum covers all five: 4 + 0 + 0 + 99 + 1 = 104.
  EXPECT_EQ(back.toJson(), json({{"coins", 4}, {"cherries", 0}, {"apples", 0}, {"gems", 99}, {"keys", 1}}));
  EXPECT_EQ(back.sum(), 104);
  // Out-of-range stored counts read within 0..99 and stay stored as they were.
  putSetting("coins", 500);
  // One value beyond each end of the range: 500 reads as 99 and -3 as 0.
  putSetting("apples", -3);
  EXPECT_EQ(play::Counts::load().coins, 99);
  EXPECT_EQ(play::Counts::load().apples, 0);
  EXPECT_EQ(stored("coins"), 500);
}

}  // namespace
}  // namespace svc_test
