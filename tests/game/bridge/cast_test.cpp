// The level's row decides who plays on the bridge: the counted spikes,
// eagles, oinkers and bugs are in view (the moving ones with a body), the
// others hidden and harmless; each world has its own scenery.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/bridge/bridge_fixture.h"

using bridge_test::BridgeRun;

namespace {

struct CastCase {
  int level;
  int spikes, eagles, oinkers, bugs;
};

class CastByLevel : public ::testing::TestWithParam<CastCase> {};

TEST_P(CastByLevel, CountedCreaturesPlayAndTheRestStayHidden) {
  const auto c = GetParam();
  BridgeRun r(c.level);
  r.h.wait(1000);   // past every spike's first step: unused ones are hidden by then
  const auto objects = r.h.state()["objects"];
  auto visible = [&](const std::string& n) { return objects[n]["visible"].get<bool>(); };
  auto body = [&](const std::string& n) { return !objects[n]["body"].is_null(); };
  for (int i = 1; i <= 3; ++i) {
    const std::string n = "gfx_spike_" + std::to_string(i);
    EXPECT_EQ(visible(n), i <= c.spikes) << n;
    if (i > c.spikes) {
      EXPECT_FALSE(body("gfx_spike_mask_" + std::to_string(i))) << n;
    }
  }
  const struct {
    const char* prefix;
    int count;
  } movers[] = {{"gfx_eagle_", c.eagles}, {"gfx_oinker_", c.oinkers}, {"gfx_bug_", c.bugs}};
  for (const auto& m : movers)
    for (int i = 1; i <= 2; ++i) {
      const std::string n = m.prefix + std::to_string(i);
      EXPECT_EQ(visible(n), i <= m.count) << n;
      EXPECT_EQ(body(n), i <= m.count) << n;
    }

  // Scenery by world: a flyer but in world 4, the knight only there, one pit
  // creature in worlds 1, 2 and 5, the pitchforks in world 5.
  const int world = (c.level - 1) / 7 + 1;
  EXPECT_EQ(objects.contains("gfx_flyer"), world != 4);
  EXPECT_EQ(visible("gfx_knight"), world == 4);
  EXPECT_EQ(visible("gfx_gator"), world == 1);
  EXPECT_EQ(visible("gfx_maneater"), world == 2);
  EXPECT_EQ(visible("gfx_fire_bird"), world == 5);
  EXPECT_EQ(visible("gfx_pitchforks_1"), world == 5);
}

INSTANTIATE_TEST_SUITE_P(Levels, CastByLevel,
                         ::testing::Values(CastCase{1, 0, 0, 0, 0}, CastCase{9, 1, 0, 0, 2},
                                           CastCase{19, 0, 0, 2, 2}, CastCase{23, 2, 2, 0, 0},
                                           CastCase{34, 3, 1, 1, 1}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
