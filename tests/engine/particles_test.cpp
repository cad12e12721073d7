// Particle emitters: burst timing, the cycling directions cursor, motion in
// per-step units, fades, and the life of particles and emitters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/display.h"
#include "engine/log.h"
#include "engine/particles.h"

namespace qm {
namespace {

constexpr double kStep = 1000.0 / 60.0;
constexpr double kPi = 3.14159265358979323846;

class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override { setConsoleEcho(false); }
  void TearDown() override { setConsoleEcho(true); }

  // A haze: soft glowing specks, one at a time, additive.
  static EmitterSettings haze() {
    EmitterSettings s;
    s.image = "fx/glow.png";
    s.imageWidth = s.imageHeight = 80;
    s.imageWidthMax = s.imageHeightMax = 120;
    s.radius = 0;
    s.particlesPerBurst = 1;
    s.interval = 10;
    s.startAlpha = 0;
    s.fadeIn = 1500;
    s.hold = 0;
    s.fadeOut = 800;
    s.speed = 1.5;
    s.gravity = 0;
    s.randomDirections = true;
    s.dirMin = 0;
    s.dirMax = 360;
    s.scale = 1;
    s.scaleRate = 0.997;
    s.tints = {Color::rgb255(100, 0, 100), Color::rgb255(0, 0, 180), Color::rgb255(80, 0, 60)};
    s.blend = BlendMode::Add;
    return s;
  }

  // The item emitters' settings: 25-unit placement, fade-out over 1 s,
  // speed and gravity 0.15 per step, 250 ms between bursts.
  static EmitterSettings items() {
    EmitterSettings s;
    s.image = "gfx/gem.png";
    s.imageWidth = s.imageHeight = 13;
    s.radius = 25;
    s.particlesPerBurst = 3;
    s.interval = 250;
    s.startAlpha = 0;
    s.speed = 0.15;
    s.gravity = 0.15;
    s.randomDirections = false;
    for (int d = 0; d <= 360; ++d) s.directions.push_back(d);
    s.cursorStep = 92;
    s.randomRotation = true;
    return s;
  }

  std::vector<Image*> images(Emitter& e) {
    std::vector<Image*> out;
    for (const auto& c : e.group()->children()) out.push_back(static_cast<Image*>(c.get()));
    return out;
  }

  Group root;
};

// The game's item burst: start, stop 250 ms later from a timer. Timers fire
// before particles advance within a step, so exactly one burst must leave.
TEST_F(ParticlesTest, StartThenStopAfterOneIntervalGivesExactlyOneBurst) {
  Particles ps;
  Emitter* e = ps.newEmitter(&root, items());
  e->settings.particlesPerBurst = 5;
  const double stopAt = 250;   // started at 0 in the game's tick of step 0
  std::vector<std::size_t> counts;
  for (int i = 0; i < 40; ++i) {
    const double now = i * kStep;
    if (e->isRunning() && now + 1e-9 >= stopAt) e->stop();   // timer phase
    if (i == 0) e->start();                                   // the game's tick
    ps.advance(kStep);                                        // particle phase
    counts.push_back(e->liveCount());
  }
  EXPECT_EQ(counts[13], 0u) << "nothing before one interval has passed";
  EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), 5u);
  EXPECT_FALSE(e->isRunning());
}

TEST_F(ParticlesTest, BurstsRepeatEveryIntervalWhileRunning) {
  Particles ps;
  EmitterSettings s = items();
  s.particlesPerBurst = 2;
  s.interval = 100;
  s.fadeOut = 10000;
  Emitter* e = ps.newEmitter(&root, s);
  e->start();
  for (int i = 0; i < 60; ++i) ps.advance(kStep);   // one second: ten bursts
  EXPECT_EQ(e->liveCount(), 20u);
  e->stop();
  for (int i = 0; i < 60; ++i) ps.advance(kStep);
  EXPECT_EQ(e->liveCount(), 20u) << "stop releases no more but keeps the live ones";
  e->clean();
  EXPECT_EQ(e->liveCount(), 0u);
  EXPECT_EQ(e->group()->numChildren(), 0u);

  // An interval shorter than a step releases one burst every step (the
  // ambient haze's 10 ms timer gives about one speck per frame).
  EmitterSettings fast = s;
  fast.interval = 10;
  fast.particlesPerBurst = 1;
  Emitter* f = ps.newEmitter(&root, fast);
  f->start();
  for (int i = 0; i < 6; ++i) ps.advance(kStep);   // 100 ms
  EXPECT_EQ(f->liveCount(), 6u);
}

// Retired particles are hidden and reused, so a steady stream reaches a
// fixed number of images; what shows is exactly the live particles.
TEST_F(ParticlesTest, RetiredParticlesAreReusedAndHidden) {
  Particles ps;
  EmitterSettings s = haze();
  Emitter* e = ps.newEmitter(&root, s);
  e->start();
  for (int i = 0; i < 600; ++i) ps.advance(kStep);   // ten seconds: steady state
  const std::size_t images = e->group()->numChildren();
  for (int i = 0; i < 600; ++i) ps.advance(kStep);
  EXPECT_EQ(e->group()->numChildren(), images) << "no growth once the haze is steady";
  std::size_t shown = 0;
  for (const auto& c : e->group()->children()) shown += c->isVisible ? 1 : 0;
  EXPECT_EQ(shown, e->liveCount());
  EXPECT_NEAR(static_cast<double>(e->liveCount()), 2300.0 / kStep, 2.0) << "one speck per step, 2.3 s each";
  e->clean();
  EXPECT_EQ(e->group()->numChildren(), 0u) << "clean removes the spare images too";
}

// Cycling directions move the cursor 92 entries on over 361 whole degrees,
// and the cursor carries over between bursts: 0, 92, 184 | 276, 7, 99.
TEST_F(ParticlesTest, CyclingDirectionsKeepTheirCursorAcrossBursts) {
  EmitterSettings s = items();
  s.radius = 0;
  s.gravity = 0;
  s.speed = 1;
  Emitter e(&root, s);
  e.x = 100;
  e.y = 100;
  e.burst();
  EXPECT_EQ(e.cursor(), 276);
  e.burst();
  EXPECT_EQ(e.cursor(), (276 + 3 * 92) % 361);
  e.advance(kStep);   // one step: each particle has moved one unit along its direction
  const double expected[] = {0, 92, 184, 276, 7, 99};
  auto imgs = images(e);
  ASSERT_EQ(imgs.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const double rad = expected[i] * kPi / 180;
    EXPECT_NEAR(imgs[i]->x, 100 + std::cos(rad), 1e-9) << "particle " << i;
    EXPECT_NEAR(imgs[i]->y, 100 + std::sin(rad), 1e-9) << "particle " << i;
  }
}

TEST_F(ParticlesTest, RandomWholeDegreesStayInRange) {
  EmitterSettings s = items();
  s.radius = 0;
  s.gravity = 0;
  s.speed = 1;
  s.randomDirections = true;
  s.wholeDegrees = true;
  s.dirMin = 1;
  s.dirMax = 360;
  s.particlesPerBurst = 99;
  Emitter e(&root, s);
  e.burst();
  e.advance(kStep);
  for (Image* img : images(e)) {
    double deg = std::atan2(img->y, img->x) * 180 / kPi;
    if (deg <= 0) deg += 360;
    EXPECT_NEAR(deg, std::round(deg), 1e-6);
    EXPECT_GE(std::round(deg), 1);
    EXPECT_LE(std::round(deg), 360);
  }
}

TEST_F(ParticlesTest, ParticlesStartWithinTheRadius) {
  EmitterSettings s = items();
  s.particlesPerBurst = 99;
  Emitter e(&root, s);
  e.x = 50;
  e.y = 60;
  e.burst();
  for (Image* img : images(e)) EXPECT_LE(std::hypot(img->x - 50, img->y - 60), 25 + 1e-9);
}

// Speed is given once at birth, gravity is added every step, scale is
// multiplied by the rate every step.
TEST_F(ParticlesTest, MotionIsInPerStepUnits) {
  EmitterSettings s;
  s.image = "fx/glow.png";
  s.randomDirections = false;
  s.directions = {0};
  s.speed = 2;
  s.gravity = 0.5;
  s.scale = 0.5;
  s.scaleRate = 0.9;
  s.fadeOut = 100000;
  Emitter e(&root, s);
  e.burst();
  for (int i = 0; i < 10; ++i) e.advance(kStep);
  Image* p = images(e)[0];
  EXPECT_NEAR(p->x, 20, 1e-9);
  EXPECT_NEAR(p->y, 0.5 * 10 * 11 / 2, 1e-9);   // 0.5 + 1.0 + ... + 5.0
  EXPECT_NEAR(p->xScale, 0.5 * std::pow(0.9, 10), 1e-12);
  EXPECT_DOUBLE_EQ(p->xScale, p->yScale);
}

TEST_F(ParticlesTest, AlphaFadesInHoldsAndFadesOutThenTheParticleGoes) {
  struct Case {
    double startAlpha, fadeIn, hold, fadeOut;
    std::vector<std::pair<double, double>> at;   // (age ms, alpha)
    double gone;                                 // age at which it is removed
  };
  const Case cases[] = {
      // The items: no fade-in, fully visible at once although startAlpha is 0.
      {0, 0, 0, 1000, {{0, 1}, {500, 0.5}, {900, 0.1}}, 1000},
      // The ambient specks: in over 1500 ms from 0, out over 800.
      {0, 1500, 0, 800, {{0, 0}, {750, 0.5}, {1500, 1}, {1900, 0.5}}, 2300},
      {0.5, 100, 200, 100, {{50, 0.75}, {200, 1}, {350, 0.5}}, 400},
  };
  for (const Case& c : cases) {
    EmitterSettings s;
    s.startAlpha = c.startAlpha;
    s.fadeIn = c.fadeIn;
    s.hold = c.hold;
    s.fadeOut = c.fadeOut;
    for (auto [age, alpha] : c.at) {
      Emitter e(&root, s);
      e.burst();
      if (age == 0) {
        EXPECT_NEAR(images(e)[0]->alpha, alpha, 1e-9) << "at birth";
        continue;
      }
      e.advance(age);
      ASSERT_EQ(e.liveCount(), 1u);
      EXPECT_NEAR(images(e)[0]->alpha, alpha, 1e-9) << "age " << age;
    }
    Emitter e(&root, s);
    e.burst();
    e.advance(c.gone - 1);
    EXPECT_EQ(e.liveCount(), 1u);
    e.advance(1);
    EXPECT_EQ(e.liveCount(), 0u);
    ASSERT_EQ(e.group()->numChildren(), 1u) << "kept for reuse";
    EXPECT_FALSE(e.group()->children()[0]->isVisible) << "a retired particle no longer shows";
  }
}

TEST_F(ParticlesTest, ImageSizeTintAndBlendComeFromTheSettings) {
  EmitterSettings s = haze();
  s.particlesPerBurst = 200;
  Emitter e(&root, s);
  e.burst();
  for (Image* img : images(e)) {
    EXPECT_GE(img->width(), 80);
    EXPECT_LE(img->width(), 120);
    EXPECT_DOUBLE_EQ(img->width(), img->height());
    EXPECT_EQ(img->blendMode, BlendMode::Add);
    bool known = false;
    for (const Color& c : s.tints) known = known || img->tint == c;
    EXPECT_TRUE(known);
  }
}

TEST_F(ParticlesTest, PresetsByName) {
  registerPreset("haze", haze());
  EmitterSettings p = emitterPreset("haze");
  EXPECT_EQ(p.interval, 10);
  EXPECT_EQ(p.particlesPerBurst, 1);
  EXPECT_EQ(p.radius, 0);
  EXPECT_EQ(p.fadeIn, 1500);
  EXPECT_EQ(p.fadeOut, 800);
  EXPECT_EQ(p.speed, 1.5);
  EXPECT_EQ(p.scaleRate, 0.997);
  EXPECT_EQ(p.blend, BlendMode::Add);
  ASSERT_EQ(p.tints.size(), 3u);
  EXPECT_EQ(p.tints[1], Color::rgb255(0, 0, 180));

  takeEvents();
  EmitterSettings none = emitterPreset("no such preset");
  EXPECT_EQ(takeEvents().console.size(), 1u);
  EXPECT_EQ(none.interval, EmitterSettings{}.interval);

  EmitterSettings mine;
  mine.speed = 7;
  registerPreset("sparks", mine);
  EXPECT_EQ(emitterPreset("sparks").speed, 7);
}

TEST_F(ParticlesTest, SameSeedSameParticles) {
  auto run = [&] {
    Emitter e(&root, haze());
    e.settings.particlesPerBurst = 10;
    e.burst();
    e.advance(kStep);
    std::vector<double> xs;
    for (Image* img : images(e)) xs.push_back(img->x + 1000 * img->y + img->width());
    return xs;
  };
  EXPECT_EQ(run(), run());
}

// A particle whose image is removed from outside goes on its own: every
// other particle moves, fades and retires exactly as in a twin emitter that
// lost nothing, also when the removal falls between two of its advances
// and while particles are being born and retired.
TEST_F(ParticlesTest, AParticleRemovedFromOutsideLeavesTheOthersAsTheyWere) {
  EmitterSettings s = haze();
  s.fadeIn = 200;
  s.hold = 50;
  s.fadeOut = 300;
  s.gravity = 0.05;
  Emitter twin(&root, s), hit(&root, s);
  twin.start();
  hit.start();
  // What an emitter shows, as a sorted list (images are reused, so their
  // order in the group says nothing).
  auto shown = [&](Emitter& e) {
    std::vector<std::vector<double>> out;
    for (Image* img : images(e))
      if (img->isVisible) out.push_back({img->x, img->y, img->xScale, img->yScale, img->alpha});
    std::sort(out.begin(), out.end());
    return out;
  };
  for (int i = 0; i < 20; ++i) {
    twin.advance(kStep);
    hit.advance(kStep);
  }
  ASSERT_EQ(twin.liveCount(), hit.liveCount());
  // Remove a middle particle of one of them.
  std::vector<Image*> live;
  for (Image* img : images(hit))
    if (img->isVisible) live.push_back(img);
  ASSERT_GE(live.size(), 5u);
  live[live.size() / 2]->removeSelf();
  bool twinStillHasIt = true;
  for (int i = 0; i < 60; ++i) {
    twin.advance(kStep);
    hit.advance(kStep);
    const auto want = shown(twin), got = shown(hit);
    if (twinStillHasIt && want.size() == got.size() + 1) {
      // The removed one's twin is still alive: all the others are as in the twin.
      EXPECT_EQ(hit.liveCount() + 1, twin.liveCount()) << "step " << i;
      EXPECT_TRUE(std::includes(want.begin(), want.end(), got.begin(), got.end())) << "step " << i;
    } else {
      twinStillHasIt = false;   // retired in both by now
      EXPECT_EQ(got, want) << "step " << i;
      EXPECT_EQ(hit.liveCount(), twin.liveCount()) << "step " << i;
    }
  }
  EXPECT_FALSE(twinStillHasIt) << "the removed one's twin runs out within the run";
}

TEST_F(ParticlesTest, StallsAndHugeCountsStayBounded) {
  EmitterSettings s = items();
  s.interval = 10;
  s.particlesPerBurst = 1;
  s.fadeOut = 1e12;
  Emitter e(&root, s);
  e.start();
  e.advance(1e9);   // a hundred million bursts due: only a few are released
  EXPECT_GT(e.liveCount(), 0u);
  EXPECT_LE(e.liveCount(), 100u);
  e.advance(std::nan(""));
  e.settings.particlesPerBurst = 1000000;
  e.clean();
  e.burst();
  EXPECT_LE(e.liveCount(), 1000u);
}

TEST_F(ParticlesTest, DestroyAndLostParentsAreSafe) {
  Particles ps;
  Group* scene = root.make<Group>();
  Emitter* e = ps.newEmitter(scene, items());
  const EmitterId id = e->id();
  e->burst();
  EXPECT_EQ(ps.liveParticles(), 3u);
  EXPECT_TRUE(ps.alive(id));
  EXPECT_EQ(ps.get(id), e);
  ps.destroy(id);
  EXPECT_FALSE(ps.alive(id));
  EXPECT_EQ(ps.get(id), nullptr);
  EXPECT_EQ(scene->numChildren(), 0u) << "destroy removes the emitter's group";
  ps.destroy(id);   // twice: harmless
  ps.destroy(EmitterId{});
  EXPECT_FALSE(ps.alive(EmitterId{}));

  // Later emitters, here or in another Particles, never answer to an old
  // handle, wherever they are allocated.
  Particles other;
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(ps.newEmitter(scene, items())->id(), id);
    EXPECT_NE(other.newEmitter(scene, items())->id(), id);
  }
  EXPECT_FALSE(ps.alive(id));
  EXPECT_FALSE(other.alive(id));
  ps.destroyAll();
  other.destroyAll();

  // The scene goes away under a running emitter.
  Emitter* f = ps.newEmitter(scene, items());
  f->start();
  for (int i = 0; i < 20; ++i) ps.advance(kStep);
  EXPECT_EQ(f->liveCount(), 3u);
  scene->removeSelf();
  for (int i = 0; i < 20; ++i) ps.advance(kStep);
  EXPECT_EQ(f->group(), nullptr);
  EXPECT_EQ(f->liveCount(), 0u);
  f->clean();
  ps.destroyAll();
  EXPECT_EQ(ps.liveParticles(), 0u);
}

}  // namespace
}  // namespace qm
