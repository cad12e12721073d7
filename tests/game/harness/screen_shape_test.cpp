// The content area is chosen once, at start-up: resizing the output later
// only rescales the letterboxed view, so the screens built afterwards lay
// out exactly as they would have without the resize. And the desktop's
// share shows its notice inside the game, then takes it away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/harness.h"
#include "engine/engine.h"

namespace {

app::RunOptions sized(int w, int h) {
  app::RunOptions o;
  o.assetsDir = QM_SOURCE_RES;
  o.pixelW = w;
  o.pixelH = h;
  return o;
}

struct Resize {
  double atMs;   // game time into the level
  int w, h;
};

// Plays into level 2's bridge (mirrored), resizes as told, leaves for the
// cave and returns what the cave shows: content area and named objects.
nlohmann::json caveAfter(const std::vector<Resize>& resizes) {
  app::Harness h(sized(540, 960));
  h.wait(3500);
  h.set("on_deck", 2);
  h.set("level", 2);
  h.gotoScene("bridge", qm::Effect::None, 0);
  double t = 0;
  for (const Resize& r : resizes) {
    h.wait(r.atMs - t);
    t = r.atMs;
    h.engine().resizeOutput(r.w, r.h);
  }
  h.wait(2000 - t);
  h.gotoScene("cave", qm::Effect::None, 0);
  h.wait(1500);
  nlohmann::json s = h.state();
  return {{"content", s["content"]}, {"objects", s["objects"]}, {"scene", s["scene"]}};
}

TEST(ScreenShape, ResizingMidLevelLeavesTheNextScreenAsUnresized) {
  const nlohmann::json plain = caveAfter({});
  ASSERT_EQ(plain["scene"], "cave");
  ASSERT_GT(plain["objects"].size(), 5u);
  const struct {
    const char* what;
    std::vector<Resize> resizes;
  } cases[] = {
      {"wider", {{700, 1280, 720}}},
      {"taller then back", {{500, 600, 1400}, {1200, 540, 960}}},
      {"fullscreen on a landscape desktop", {{900, 1920, 1080}}},
      {"tiny", {{300, 90, 60}}},
  };
  for (const auto& c : cases) {
    const nlohmann::json resized = caveAfter(c.resizes);
    EXPECT_EQ(resized["content"], plain["content"]) << c.what;
    EXPECT_EQ(resized["objects"], plain["objects"]) << c.what;
  }
}

TEST(ScreenShape, ResizeKeepsTheVisibleBoxAndCentresIt) {
  app::Harness h(sized(540, 960));
  const qm::ContentArea start = h.engine().content();
  const struct {
    int w, h;
  } outputs[] = {{1280, 720}, {540, 2000}, {1081, 1921}, {540, 960}};
  for (const auto& o : outputs) {
    h.engine().resizeOutput(o.w, o.h);
    const qm::ContentArea& c = h.engine().content();
    EXPECT_EQ(c.xMin, start.xMin);
    EXPECT_EQ(c.yMax, start.yMax);
    double x1, y1, x2, y2;
    c.visiblePixels(x1, y1, x2, y2);
    // Fits the output, touches two opposite edges, centred.
    EXPECT_GE(x1, -1e-6) << o.w << "x" << o.h;
    EXPECT_GE(y1, -1e-6) << o.w << "x" << o.h;
    EXPECT_LE(x2, o.w + 1e-6) << o.w << "x" << o.h;
    EXPECT_LE(y2, o.h + 1e-6) << o.w << "x" << o.h;
    EXPECT_TRUE(std::abs(x2 - x1 - o.w) < 1e-6 || std::abs(y2 - y1 - o.h) < 1e-6) << o.w << "x" << o.h;
    EXPECT_NEAR(x1, o.w - x2, 1e-6);
    EXPECT_NEAR(y1, o.h - y2, 1e-6);
  }
}

TEST(ScreenShape, ShareOnTheDesktopShowsANoticeForACoupleOfSeconds) {
  app::Harness h(sized(540, 960));
  h.wait(3800);
  ASSERT_EQ(h.state()["scene"], "menu");
  ASSERT_TRUE(h.tapObject("share_button"));
  h.wait(500);
  nlohmann::json s = h.state();
  ASSERT_TRUE(s["objects"].contains("notice"));
  const auto& b = s["objects"]["notice"]["bounds"];
  // Inside the visible box, in its lower part.
  EXPECT_GE(b[0].get<double>(), s["content"]["xMin"].get<double>());
  EXPECT_LE(b[2].get<double>(), s["content"]["xMax"].get<double>());
  EXPECT_GT(b[1].get<double>(), s["content"]["H"].get<double>() / 2);
  EXPECT_LE(b[3].get<double>(), s["content"]["yMax"].get<double>());
  EXPECT_EQ(s["scene"], "menu") << "the game runs on under the notice";
  h.wait(3000);
  EXPECT_FALSE(h.state()["objects"].contains("notice"));
}

TEST(ScreenShape, ShareOnAPhoneLeavesItToTheShareSheet) {
  app::RunOptions o = sized(540, 960);
  o.platform = "android";
  app::Harness h(o);
  h.wait(3800);
  ASSERT_TRUE(h.tapObject("share_button"));
  h.wait(500);
  EXPECT_EQ(h.engine().platform().shares().size(), 1u);
  EXPECT_FALSE(h.state()["objects"].contains("notice"));
}

}  // namespace
