// The item bursts of the fx group and the bridge's ambient emitter.
#include "game/util/fx.h"
#include "tests/game/services/fixture.h"

namespace svc_test {
namespace {

class FxTest : public ServicesTest {
 protected:
  // A content area of 320 x 569: the bursts are placed in the engine's own.
  void SetUp() override {
    ServicesTest::SetUp();
    EngineOptions o;
    o.pixelH = 569;
    o.contentH = 569;
    boot(o);
  }
};

TEST_F(FxTest, ItemEmittersLiveIdleInTheFxGroupOfTheRootLayer) {
  struct Case {
    const char* kind;
    const char* image;
    double size;
    bool cycling;
  };
  const Case cases[] = {
      {"coins", "gfx/coin.png", 10, false}, {"gems", "gfx/gem.png", 13, true},
      {"cherries", "gfx/cherry.png", 20, true}, {"apples", "gfx/apple.png", 20, true},
      {"keys", "gfx/key.png", 18, true},
  };
  qm::Group* g = fx::group();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->parent(), &eng().stage().root());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    qm::Emitter* e = fx::emitter(c.kind);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->group() == g || (e->group() && e->group()->parent() == g), true);
    EXPECT_FALSE(e->isRunning());
    EXPECT_EQ(e->liveCount(), 0u);
    const qm::EmitterSettings& s = e->settings;
    EXPECT_EQ(s.image, c.image);
    EXPECT_EQ(s.imageWidth, c.size);
    EXPECT_EQ(s.imageHeight, c.size);
    EXPECT_EQ(s.radius, 25);
    EXPECT_EQ(s.particlesPerBurst, 3);
    EXPECT_EQ(s.interval, 250);
    EXPECT_EQ(s.startAlpha, 0);
    EXPECT_EQ(s.fadeIn, 0);
    EXPECT_EQ(s.hold, 0);
    EXPECT_EQ(s.fadeOut, 1000);
    EXPECT_EQ(s.speed, 0.15);
    EXPECT_EQ(s.gravity, 0.15);
    EXPECT_EQ(s.scale, 1);
    EXPECT_TRUE(s.tints.empty());
    EXPECT_EQ(s.blend, qm::BlendMode::Normal);
    EXPECT_EQ(s.randomRotation, c.cycling);
    EXPECT_EQ(s.randomDirections, !c.cycling);
    if (c.cycling) {
      ASSERT_EQ(s.directions.size(), 361u);
      EXPECT_EQ(s.directions.front(), 0);
      EXPECT_EQ(s.directions.back(), 360);
      EXPECT_EQ(s.cursorStep, 92);
    } else {
      EXPECT_EQ(s.dirMin, 1);
      EXPECT_EQ(s.dirMax, 360);
      EXPECT_TRUE(s.wholeDegrees);
    }
  }
  EXPECT_EQ(fx::emitter("pears"), nullptr);
  EXPECT_EQ(fx::group(), g) << "created once";
}

TEST_F(FxTest, OneBurstPerCall250MsLater) {
  struct Case {
    void (*op)(int);
    const char* kind;
    double x;   // fraction of W; y is 0.1 H
  };
  const Case cases[] = {
      {fx::flutter_apples, "apples", 0.15}, {fx::flutter_cherries, "cherries", 0.3},
      {fx::flutter_coins, "coins", 0.45},   {fx::flutter_gems, "gems", 0.6},
      {fx::flutter_keys, "keys", 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    qm::Emitter* e = fx::emitter(c.kind);
    c.op(5);
    waitMs(200);
    EXPECT_EQ(e->liveCount(), 0u);
    waitMs(100);   // 300 ms after the call
    EXPECT_EQ(e->liveCount(), 5u);
    EXPECT_DOUBLE_EQ(e->x, c.x * 320);
    EXPECT_DOUBLE_EQ(e->y, 0.1 * 569);
    waitMs(600);   // no second burst
    EXPECT_EQ(e->liveCount(), 5u);
    EXPECT_FALSE(e->isRunning());
    waitMs(1000);  // faded out over one second
    EXPECT_EQ(e->liveCount(), 0u);
  }
}

TEST_F(FxTest, DeathWithCoinsAndKeysBurstsEachKindOnce) {
  fx::flutter_coins(5);
  fx::flutter_keys(2);
  waitMs(300);
  EXPECT_EQ(fx::emitter("coins")->liveCount(), 5u);
  EXPECT_EQ(fx::emitter("keys")->liveCount(), 2u);
  for (const char* k : {"gems", "cherries", "apples"}) EXPECT_EQ(fx::emitter(k)->liveCount(), 0u) << k;
  // Calls with nothing to scatter make no particles.
  fx::flutter_gems(0);
  fx::flutter_apples(-2);
  waitMs(300);
  EXPECT_EQ(fx::emitter("gems")->liveCount(), 0u);
  EXPECT_EQ(fx::emitter("apples")->liveCount(), 0u);
}

TEST_F(FxTest, GemDirectionsCycle92StepsOver361AndKeepTheirPlace) {
  qm::Emitter* e = fx::emitter("gems");
  EXPECT_EQ(e->cursor(), 0);
  // Each particle takes the direction under the cursor: 0, 92, 184 | 276, 7 | ...
  struct Step {
    int burst;
    int cursorAfter;
  };
  int expected = 0;
  for (const Step& s : {Step{3, 276}, {1, 7}, {2, 191}, {4, 198}}) {
    fx::flutter_gems(s.burst);
    waitMs(300);
    expected = (expected + 92 * s.burst) % 361;
    EXPECT_EQ(expected, s.cursorAfter);
    EXPECT_EQ(e->cursor(), s.cursorAfter);
  }
}

TEST_F(FxTest, BurstsBringTheFxGroupToTheFrontAndOutliveScenes) {
  qm::Group& root = eng().stage().root();
  qm::Group* g = fx::group();
  root.make<qm::Group>()->name = "hud_stand_in";
  ASSERT_NE(root.child(root.numChildren() - 1), g);
  fx::flutter_coins(3);
  EXPECT_EQ(root.child(root.numChildren() - 1), g);
  waitMs(300);
  EXPECT_EQ(g->parent(), &root) << "the fx group is in no scene's view";
}

TEST_F(FxTest, BurstsKeepFallingAcrossASceneChange) {
  struct Blank : qm::Scene {};
  eng().scenes().registerScene("one", [] { return std::make_unique<Blank>(); });
  eng().scenes().registerScene("two", [] { return std::make_unique<Blank>(); });
  eng().scenes().gotoScene("one");
  steps(1);
  fx::flutter_keys(4);
  eng().scenes().gotoScene("two", qm::Effect::CrossFade, 750);
  steps(1);
  eng().scenes().removeScene("one");
  waitMs(300);
  qm::Emitter* e = fx::emitter("keys");
  EXPECT_EQ(e->liveCount(), 4u);
  waitMs(300);
  EXPECT_EQ(e->liveCount(), 4u);
  EXPECT_EQ(eng().scenes().currentName(), "two");
}

TEST_F(FxTest, EmittersTakenAwayAreMadeAgainInTheSameGroup) {
  qm::Group* g = fx::group();
  const qm::EmitterId old = fx::emitter("coins")->id();
  eng().particles().destroy(old);
  qm::Emitter* coins = fx::emitter("coins");
  ASSERT_NE(coins, nullptr);
  EXPECT_NE(coins->id(), old);
  ASSERT_TRUE(eng().particles().alive(coins->id()));
  EXPECT_EQ(fx::group(), g);
  fx::flutter_coins(2);
  waitMs(300);
  EXPECT_EQ(coins->liveCount(), 2u);
  // The group itself removed (a new engine run, say): a new group and emitters.
  g->removeSelf();
  qm::Group* g2 = fx::group();
  ASSERT_NE(g2, nullptr);
  EXPECT_EQ(g2->parent(), &eng().stage().root());
  fx::flutter_gems(3);
  waitMs(300);
  EXPECT_EQ(fx::emitter("gems")->liveCount(), 3u);
}

TEST_F(FxTest, AmbientEmitterPerWorld) {
  struct Case {
    int world;
    int c[3][3];
  };
  const Case cases[] = {
      {1, {{100, 0, 100}, {0, 0, 180}, {80, 0, 60}}},
      {2, {{0, 255, 0}, {255, 255, 0}, {11, 34, 22}}},
      {3, {{255, 0, 0}, {244, 107, 0}, {243, 25, 0}}},
      {4, {{255, 255, 255}, {218, 172, 193}, {0, 135, 196}}},
      {5, {{255, 255, 255}, {255, 247, 30}, {255, 0, 0}}},
  };
  qm::Group* parent = eng().stage().root().make<qm::Group>();
  const qm::EmitterSettings preset = fx::ambient_settings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.world);
    const qm::EmitterId id = fx::make_ambient(parent, c.world);
    qm::Emitter* e = eng().particles().get(id);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->isRunning());
    ASSERT_EQ(e->settings.tints.size(), 3u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(e->settings.tints[i], qm::Color::rgb255(c.c[i][0], c.c[i][1], c.c[i][2])) << i;
    EXPECT_EQ(e->settings.scale, 0.1);
    // Everything else is the preset's.
    EXPECT_EQ(e->settings.image, preset.image);
    EXPECT_EQ(e->settings.interval, preset.interval);
    EXPECT_EQ(e->settings.blend, preset.blend);
    EXPECT_EQ(e->settings.scaleRate, preset.scaleRate);
    eng().particles().destroy(id);
  }
}

TEST_F(FxTest, AmbientBandAlongTheBottom) {
  const qm::EmitterId id = fx::make_ambient(eng().stage().root().make<qm::Group>(), 3);
  qm::Emitter* e = eng().particles().get(id);
  ASSERT_NE(e, nullptr);
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    const double lo = (mirrored ? 0.15 : 0.2) * 320, hi = lo + 0.65 * 320;
    double seenMin = 1e9, seenMax = -1e9;
    for (int i = 0; i < 2000; ++i) {
      fx::place_ambient(id, mirrored, 320, 569);
      EXPECT_DOUBLE_EQ(e->y, 0.9 * 569);
      seenMin = std::min(seenMin, e->x);
      seenMax = std::max(seenMax, e->x);
    }
    EXPECT_GE(seenMin, lo);
    EXPECT_LT(seenMax, hi);
    EXPECT_LT(seenMin, lo + 5);   // the band is covered end to end
    EXPECT_GT(seenMax, hi - 5);
  }
  fx::place_ambient(qm::EmitterId{}, false, 320, 569);   // no emitter: nothing happens
  eng().particles().destroy(id);
  fx::place_ambient(id, false, 320, 569);   // a destroyed one: nothing happens either
}

}  // namespace
}  // namespace svc_test
