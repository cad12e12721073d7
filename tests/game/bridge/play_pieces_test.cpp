// The play-screen pieces both play screens share: the heads-up display and
// the exit tally, on a live engine without a scene.
#include <gtest/gtest.h>

#include "game/ui/play/hud.h"
#include "game/ui/play/tally.h"
#include "tests/game/bridge/bridge_fixture.h"
#include "tests/game/test_names.h"

namespace {

// Each test gets its own harness and a game started in SetUp, so settings and display objects are
// looked up in a running engine.
struct Pieces : ::testing::Test {
  app::Harness h{bridge_test::options()};
  void SetUp() override { game::start(h.engine()); }
  // Gives null when the object is not a text; the tests dereference the result at once, so the
  // name must belong to a live text object.
  qm::Text* text(const char* n) { return dynamic_cast<qm::Text*>(h.object(n)); }
};

// One row: `before` is the total already stored, while `carrying` and `points` are the exact
// strings expected on screen.
struct TallyCase {
  play::Counts counts;
  int world;
  long long before;
  const char* carrying;
  const char* points;
};

// Takes WithParamInterface instead of TestWithParam because Pieces already brings in
// ::testing::Test, and a second copy of that base would be ambiguous.
class TallyTable : public Pieces, public ::testing::WithParamInterface<TallyCase> {};

TEST_P(TallyTable, ScoresCarriedTimesWorldAndStoresItAtOnce) {
  const auto c = GetParam();
  // Must be stored before run(), which adds the points to it: 1000 with 11 items in world 5 gives
  // 1055.
  settings_mgr::putSetting("total", c.before);
  play::Tally t;
  t.create(h.engine());
  bool done = false;
  t.run(c.counts, c.world, nullptr, 0, 0, [&] { done = true; });
  const long long points = static_cast<long long>(c.counts.sum()) * c.world;
  // Stored before a single frame of the display has run.
  EXPECT_EQ(settings_mgr::getLong("total", -1), c.before + points);
  EXPECT_EQ(settings_mgr::getInt("coins", -1), c.counts.coins);
  EXPECT_EQ(settings_mgr::getInt("keys", -1), c.counts.keys);
  EXPECT_EQ(text("carrying_text")->text(), c.carrying);
  EXPECT_EQ(text("world_bonus_text")->text(), "world bonus  x  " + std::to_string(c.world));
  EXPECT_EQ(text("points_text")->text(), c.points);
  EXPECT_EQ(text("total_value")->text(), std::to_string(c.before + points));
  h.wait(300);
  EXPECT_NEAR(h.object("carrying_text")->xScale, 0.35, 1e-9);
  EXPECT_NEAR(h.object("gfx_shade")->alpha, 0.5, 1e-9);
  h.wait(250);   // the total slides for 500 ms
  EXPECT_NEAR(h.object("gfx_total")->y, 0.925 * h.engine().content().H, 1e-9);
  // The waits add up to 2700 ms here and 2800 ms after the next one, bracketing the 2750 ms
  // callback from both sides.
  h.wait(2150);
  EXPECT_FALSE(done);
  h.wait(100);
  EXPECT_TRUE(done) << "the screen moves on 2750 ms after the start";
  EXPECT_EQ(h.object("carrying_text")->alpha, 0);
  t.destroy();
  EXPECT_EQ(h.object("carrying_text"), nullptr);
}

play::Counts counts(int coins, int keys, int cherries = 0, int gems = 0, int apples = 0) {
  play::Counts c;
  c.coins = coins;
  c.keys = keys;
  c.cherries = cherries;
  c.gems = gems;
  c.apples = apples;
  return c;
}

// The points are part of the case name because world 5 occurs twice and gtest needs unique names.
// The first row checks that carrying nothing leaves the total at 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, TallyTable,
    ::testing::Values(TallyCase{counts(0, 0), 1, 40, "carrying  +  0", "0"},
                      TallyCase{counts(3, 1), 2, 0, "carrying  +  4", "8"},
                      TallyCase{counts(4, 1, 2, 3, 1), 5, 1000, "carrying  +  11", "55"},
                      TallyCase{counts(99, 99, 99, 99, 99), 5, 0, "carrying  +  495", "2475"}),
                         [](const auto& info) { return qmtest::testName(std::string("World") + std::to_string(info.param.world) + "_" + info.param.points + "Points"); });

TEST_F(Pieces, HudShowsCountsLabelAndOpacity) {
  play::Hud hud;
  hud.create(h.engine());
  EXPECT_EQ(h.object("gfx_ribbon")->alpha, 0) << "created transparent";
  EXPECT_EQ(text("level_label")->text(), "1 : 1");
  EXPECT_EQ(text("keys_counter")->text(), "x0");
  // The ribbon reaches only half opacity at full show, while the icons reach 1.
  hud.show(1);
  EXPECT_EQ(h.object("gfx_ribbon")->alpha, 0.5);
  EXPECT_EQ(h.object("gfx_key_icon")->alpha, 1);
  hud.show(0);
  EXPECT_EQ(h.object("gfx_ribbon")->alpha, 0);
  EXPECT_EQ(h.object("level_label")->alpha, 0);
  // Seven levels make a world: level 10 gives (10 - 1) / 7 + 1 = 2 and (10 - 1) % 7 + 1 = 3.
  for (auto [level, label] : {std::pair{1, "1 : 1"}, {10, "2 : 3"}, {35, "5 : 7"}}) {
    hud.setLevel(level);
    EXPECT_EQ(text("level_label")->text(), label);
  }
  // Five different values, so a count shown in the wrong counter fails.
  hud.update(counts(99, 1, 2, 3, 4));
  EXPECT_EQ(text("coins_counter")->text(), "x99");
  EXPECT_EQ(text("keys_counter")->text(), "x1");
  EXPECT_EQ(text("cherries_counter")->text(), "x2");
  EXPECT_EQ(text("gems_counter")->text(), "x3");
  EXPECT_EQ(text("apples_counter")->text(), "x4");
  // Counts replace the old text and do not add to it, so x99 must go back to x0.
  hud.update(counts(0, 0));
  EXPECT_EQ(text("coins_counter")->text(), "x0");
  int taps = 0;
  hud.setOnMenu([&] { ++taps; });
  // show(0) above left the display transparent, so it is shown again before the tap.
  hud.show(1);
  EXPECT_TRUE(h.tapObject("gfx_menu_button"));
  EXPECT_EQ(taps, 1);
  hud.destroy();
  EXPECT_EQ(h.object("gfx_ribbon"), nullptr);
  EXPECT_FALSE(hud.exists());
}

}  // namespace
