// The cave's creatures: motion rules, fireballs, and the contact rule that
// kills the hero.
#include <set>

#include "game/util/progress.h"
#include "tests/game/cave/cave_fixture.h"

namespace cave_test {
namespace {

using cave::KnightState;
using cave::SkeletonState;
using cave::SlugState;

TEST(CaveCreatures, EachLevelBuildsOnlyItsCreaturesAndItsDragon) {
  struct Case {
    int level;
    bool spider, knight, slug, orge;
    int skeletons;
    bool dragonShown;
    double dragonScale, dragonHeight;   // fraction of H
  };
  const Case cases[] = {
      {1, true, false, false, false, 0, false, 0.7, 0.2},
      {2, false, false, false, true, 0, false, 0.7, 0.2},
      {10, false, false, false, false, 0, true, 0.5, 0.16},   // world 2: the bee
      {18, false, false, true, false, 2, false, 0.5, 0.2},    // world 3: red dragon
      {23, false, true, false, true, 0, true, 0.55, 0.2},     // world 4: greenie
      {30, false, true, true, false, 0, true, 0.5, 0.16},     // the bee again
      {34, true, true, true, false, 1, true, 0.65, 0.22},     // the twin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    CaveRun r(c.level);
    EXPECT_EQ(r.obj("gfx_spider") != nullptr, c.spider);
    EXPECT_EQ(r.obj("gfx_knight_1") != nullptr, c.knight);
    EXPECT_EQ(r.obj("gfx_slug") != nullptr, c.slug);
    EXPECT_EQ(r.obj("gfx_orge") != nullptr, c.orge);
    EXPECT_EQ(r.obj("gfx_skeleton_1") != nullptr, c.skeletons >= 1);
    EXPECT_EQ(r.obj("gfx_skeleton_2") != nullptr, c.skeletons >= 2);
    // Whatever the level builds on the floor is in sight once the cave has
    // settled: nothing deadly walks about unseen.
    for (const char* n : {"gfx_spider", "gfx_knight_1", "gfx_slug", "gfx_orge", "gfx_skeleton_1", "gfx_skeleton_2"})
      if (auto* o = r.obj(n)) { EXPECT_TRUE(o->isVisible) << n; }
    auto* d = r.obj("gfx_dragon");
    ASSERT_NE(d, nullptr);   // built on every level
    EXPECT_EQ(d->isVisible, c.dragonShown);
    EXPECT_NEAR(std::fabs(d->xScale), c.dragonScale, 1e-9);
    EXPECT_NEAR(d->y, c.dragonHeight * r.H(), 1e-9);
    EXPECT_EQ(d->body(), nullptr);
    EXPECT_EQ(r.obj("gfx_fb1") != nullptr, c.dragonShown);
    EXPECT_EQ(r.obj("gfx_fb2") != nullptr, c.dragonShown);
    if (c.dragonShown) {
      const bool green = c.level == 10 || c.level == 30;
      EXPECT_EQ(r.obj("gfx_fb1")->tint == qm::Color::rgb255(0x11, 0xF9, 0x41), green);
    }
  }
}

TEST(CaveCreatures, MirroredLevelsMirrorDoorsRocksAndFlagButNotCreatures) {
  struct Case {
    int level;
    bool mirrored;
  };
  for (const Case& c : {Case{17, false}, Case{18, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    CaveRun r(c.level);
    const double W = r.W();
    auto mx = [&](double f) { return c.mirrored ? W - f * W : f * W; };
    EXPECT_EQ(r.scene().mirrored(), c.mirrored);
    EXPECT_EQ(r.obj("gfx_bg")->xScale, c.mirrored ? -1 : 1);
    EXPECT_NEAR(r.obj("gfx_door_1")->x, mx(0.065), 1e-9);
    EXPECT_NEAR(r.obj("gfx_door_2")->x, mx(0.75), 1e-9);
    EXPECT_NEAR(r.obj("gfx_rock_1")->x, mx(0.49), 1e-3);
    EXPECT_NEAR(r.obj("gfx_rock_3")->x, mx(1.0), 1e-3);
    EXPECT_NEAR(r.obj("gfx_rock_4")->x, mx(0.86), 1e-3);
    EXPECT_NEAR(r.obj("gfx_flag")->x, c.mirrored ? 0.49 * W : 0.51 * W, 1e-9);
    EXPECT_NEAR(r.obj("gfx_flag")->rotation, c.mirrored ? 5 : -5, 1e-9);
    EXPECT_NEAR(r.obj("gfx_flag")->xScale, c.mirrored ? 0.13 : -0.13, 1e-9);
    EXPECT_EQ(r.obj("gfx_flag")->tint, progress::world_colour(3));
    EXPECT_EQ(r.obj("gfx_rock_1")->body()->name(), "rock");
    EXPECT_FALSE(r.obj("gfx_rock_1")->isVisible);
  }
  // Level 18's skeletons stand at their table placements as given.
  CaveRun r(18);
  EXPECT_NEAR(r.obj("gfx_skeleton_1")->x, 0.3 * r.W(), 1e-3);
  EXPECT_NEAR(r.obj("gfx_skeleton_1")->y, 0.9 * r.H(), 1e-3);
  EXPECT_NEAR(r.obj("gfx_skeleton_2")->x, 0.7 * r.W(), 1e-3);
  EXPECT_NEAR(r.obj("gfx_skeleton_2")->y, 0.55 * r.H(), 1e-3);
}

TEST(CaveCreatures, KnightPatrolsClockwiseFacingTheWayItWalks) {
  // Level 22: r = 0.15, speed 0.5; an even level, so it starts "right".
  CaveRun r(22, {}, 0);
  auto& s = r.scene();
  auto* k = r.obj("gfx_knight_1");
  const double W = r.W(), H = r.H(), rr = 0.15, sp = 0.5;
  EXPECT_NEAR(k->x, rr * W, 1e-3);
  EXPECT_NEAR(k->y, 0.5 * H + rr * H, 1e-3);
  std::vector<KnightState> order{s.knight()->state()};
  for (int i = 0; i < 60 * 60; ++i) {
    r.h->frames(1);
    if (s.knight()->state() != order.back()) {
      order.push_back(s.knight()->state());
      EXPECT_EQ(k->xScale, s.knight()->state() == KnightState::Left ? 1 : s.knight()->state() == KnightState::Right ? -1 : k->xScale);
    }
    ASSERT_GE(k->x, rr * W - 2 * sp);
    ASSERT_LE(k->x, W - rr * W + 2 * sp);
    ASSERT_GE(k->y, 0.45 * H + rr * H - 2 * sp);
    ASSERT_LE(k->y, H - rr * H + 2 * sp);
  }
  const std::vector<KnightState> lap{KnightState::Right, KnightState::Down, KnightState::Left, KnightState::Up,
                                     KnightState::Right};
  ASSERT_GE(order.size(), lap.size());
  std::string seen;
  for (KnightState k : order) seen += std::string(cave::to_string(k)) + " ";
  EXPECT_TRUE(std::equal(lap.begin(), lap.end(), order.begin())) << seen;
}

TEST(CaveCreatures, KnightOfRadiusPointThreeWalksOneLineAfterItsFirstLap) {
  // Level 27: r = 0.3, so the rectangle's top (0.75 H) is below its bottom (0.7 H).
  CaveRun r(27, {}, 0);
  auto& s = r.scene();
  auto* k = r.obj("gfx_knight_1");
  const double W = r.W(), H = r.H(), sp = 3;
  for (int i = 0; i < 600 && s.knight()->state() != KnightState::Right; ++i) r.h->frames(1);
  ASSERT_EQ(s.knight()->state(), KnightState::Right);
  double minY = 1e9, maxY = -1e9, minX = 1e9, maxX = -1e9;
  std::set<KnightState> seen;
  for (int i = 0; i < 60 * 20; ++i) {
    r.h->frames(1);
    minY = std::min(minY, k->y), maxY = std::max(maxY, k->y);
    minX = std::min(minX, k->x), maxX = std::max(maxX, k->x);
    seen.insert(s.knight()->state());
  }
  EXPECT_NEAR(minY, 0.75 * H - sp, sp + 1e-6);
  EXPECT_NEAR(maxY, 0.75 * H + sp, sp + 1e-6);
  EXPECT_NEAR(minX, 0.3 * W, sp + 1e-6);
  EXPECT_NEAR(maxX, 0.7 * W, sp + 1e-6);
  EXPECT_TRUE(seen.count(KnightState::Right) && seen.count(KnightState::Left));
}

TEST(CaveCreatures, SpiderBouncesOverTheLowerScreen) {
  CaveRun r(8, {}, 0);   // speed 5
  auto* sp = r.obj("gfx_spider");
  int flips = 0;
  double lastScale = sp->xScale;
  for (int i = 0; i < 600; ++i) {
    r.h->frames(1);
    ASSERT_GE(sp->y, 0.6 * r.H() - 1e-3);
    ASSERT_LE(sp->y, r.H() + 1e-3);
    ASSERT_GE(sp->x, -5.0 - 1e-9);
    ASSERT_LE(sp->x, r.W() + 5 + 1e-9);
    if (sp->xScale != lastScale) ++flips, lastScale = sp->xScale;
  }
  EXPECT_GE(flips, 8);   // 600 frames at 5 units cross a 320-wide screen about 9 times
}

TEST(CaveCreatures, SlugCyclesAndHasABodyOnlyWhileItChases) {
  CaveRun r(9, {}, 0);
  auto& s = r.scene();
  auto* slug = r.obj("gfx_slug");
  std::vector<SlugState> order{s.slug()->state()};
  double chaseStart = -1, chaseLen = -1;
  for (int i = 0; i < 60 * 12; ++i) {
    r.h->frames(1);
    const SlugState st = s.slug()->state();
    ASSERT_EQ(slug->body() != nullptr, st == SlugState::TheChase) << cave::to_string(st);
    if (st != order.back()) {
      if (st == SlugState::TheChase) chaseStart = r.h->engine().now();
      if (order.back() == SlugState::TheChase && chaseLen < 0) chaseLen = r.h->engine().now() - chaseStart;
      order.push_back(st);
    }
  }
  // "going in" lasts no frame (it becomes "wait" at once), and "in the
  // ground" is worked in the frame the shrinking ends.
  const std::vector<SlugState> cycle{SlugState::ComingOut, SlugState::TheChase, SlugState::Wait,
                                     SlugState::ComingOut, SlugState::TheChase};
  ASSERT_GE(order.size(), cycle.size() + 1);
  std::string seen;
  for (SlugState k : order) seen += std::string(cave::to_string(k)) + ", ";
  EXPECT_TRUE(std::equal(cycle.begin(), cycle.end(), order.begin() + 1)) << seen;
  EXPECT_GT(chaseLen, 3000 - 20);   // more than 3 clock seconds past the surfacing second
  EXPECT_LT(chaseLen, 4000 + 20);
}

TEST(CaveCreatures, SkeletonWaitsForTheFirstDragAndRunsWhenItsColumnIsCrossed) {
  CaveRun r(16);   // skeleton 1 at 0.5 W, speed 2; a spider too
  auto& s = r.scene();
  auto* sk = r.obj("gfx_skeleton_1");
  const double y0 = sk->y;
  r.h->wait(3000);
  EXPECT_EQ(sk->y, y0);
  r.grab();
  r.h->wait(1000);
  EXPECT_EQ(sk->y, y0);   // touched but not moved: still no last touch x
  EXPECT_EQ(s.skeleton(0)->state(), SkeletonState::Empty);
  // Across its column (level 16 is mirrored: the door is on the left), on
  // a row out of the spider's reach, slowly so that the hero keeps up.
  r.slideTo(r.fingerX, 0.53 * r.H(), 2, 0);
  r.slideTo(0.75 * r.W(), 0.53 * r.H(), 2, 0);
  EXPECT_NE(s.skeleton(0)->state(), SkeletonState::Empty);
  r.h->wait(500);
  EXPECT_EQ(s.skeleton(0)->state(), SkeletonState::Wait);
  EXPECT_GT(sk->y, 0.92 * r.H());
  EXPECT_FALSE(r.sprite("gfx_skeleton_1")->isPlaying());
  r.slideTo(0.3 * r.W(), 0.53 * r.H(), 2, 0);
  for (int i = 0; i < 300 && s.skeleton(0)->state() != SkeletonState::Empty; ++i) r.h->frames(1);
  EXPECT_EQ(s.skeleton(0)->state(), SkeletonState::Empty);
  EXPECT_LT(sk->y, 0.58 * r.H());
  EXPECT_FALSE(r.dead());
}

TEST(CaveCreatures, FireballsAimByFacingAndLandWithTheirOwnDelays) {
  // Level 4: the dragon and nothing on the floor. The hero faces left near
  // the right edge (every target lies up to 150 units left of it), or right
  // near the left edge; when a flight is seen heading close to it, it steps
  // to the other of two rows.
  struct Case {
    double via, edge, stand;   // fractions of W: by way of `via` to the edge, then back to stand
    cave::Facing facing;
  };
  for (const Case& c : {Case{0.5, 0.97, 0.9, cave::Facing::Left}, Case{0.265, 0.03, 0.1, cave::Facing::Right}}) {
  SCOPED_TRACE(cave::to_string(c.facing));
  CaveRun r(4);
  auto& s = r.scene();
  r.grab();
  r.walkTo(c.via * r.W(), 0.6 * r.H(), 0);
  r.slideTo(c.edge * r.W(), 0.6 * r.H(), 6, 20);
  r.slideTo(c.stand * r.W(), 0.6 * r.H(), 6, 10);
  ASSERT_FALSE(s.dead());
  ASSERT_EQ(s.direction(), c.facing);
  auto* hero = r.hero();
  const double rows[2] = {0.6 * r.H(), 0.9 * r.H()};
  int row = 0;
  std::set<std::int64_t> launchSeconds;
  struct Flight {
    bool wasBusy = false;
    double heroX = 0, heroY = 0, lastX = 0, lastY = 0;
    int launchedAt = -1, landedAt = -1, unbodiedAt = -1, hiddenAt = -1;
    int latest = -10;
    double latestY = 0;
  };
  Flight fl[2];
  for (int i = 0; i < 2; ++i) fl[i].wasBusy = s.launcher()->busy(i);   // flights already under way
  if (fl[0].wasBusy || fl[1].wasBusy) row = 1;
  int launches = 0;
  for (int f = 0; f < 60 * 8 && !s.dead() && !(fl[0].hiddenAt >= 0 && fl[1].hiddenAt >= 0); ++f) {
    r.moveFinger(c.stand * r.W(), rows[row]);
    for (int i = 0; i < 2; ++i) {
      const cave::FireballLauncher& fb = *s.launcher();
      const qm::Sprite* o = &fb.ball(i);
      Flight& F = fl[i];
      if (fb.busy(i) && !F.wasBusy) {
        F.latest = f;
        F.latestY = hero->y;
        ++launches;
        EXPECT_TRUE(launchSeconds.insert(qm::os_time()).second) << "two launches in one clock second";
        if (F.launchedAt < 0) {   // the first flight of each is measured
          F.launchedAt = f;
          F.heroX = hero->x;
          F.heroY = hero->y;
        }
      }
      if (f == F.latest + 2) {
        // A linear 750 ms flight: its end from its first frames.
        const double tx = o->x + (o->x - F.lastX) * (750 / qm::Engine::kStepMs - 2);
        if (std::fabs(tx - hero->x) < 40 && std::fabs(F.latestY - rows[row]) < 1) row = 1 - row;
      }
      F.wasBusy = fb.busy(i);
      if (F.launchedAt >= 0 && F.landedAt < 0 && f > F.launchedAt + 2 && o->x == F.lastX && o->y == F.lastY) {
        F.landedAt = f - 1;
        EXPECT_NEAR((F.landedAt - F.launchedAt) * qm::Engine::kStepMs, 750, 20);
        EXPECT_NEAR(o->y, F.heroY, 1);
        if (c.facing == cave::Facing::Left) {
          EXPECT_LT(o->x, F.heroX);
          EXPECT_GE(o->x, F.heroX - 150 - 2);
        } else {
          EXPECT_GT(o->x, F.heroX);
          EXPECT_LE(o->x, F.heroX + 150 + 2);
        }
        EXPECT_NEAR(o->xScale, F.heroY > 0.75 * r.H() ? 0.25 : 0.21, 1e-9);
      }
      if (F.landedAt >= 0 && F.unbodiedAt < 0 && !o->body()) F.unbodiedAt = f;
      if (F.landedAt >= 0 && F.hiddenAt < 0 && !o->isVisible) F.hiddenAt = f;
      F.lastX = o->x;
      F.lastY = o->y;
    }
  }
  ASSERT_FALSE(s.dead()) << "a fireball landed on the hero";
  EXPECT_GE(launches, 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("fireball " + std::to_string(i + 1));
    ASSERT_GE(fl[i].hiddenAt, 0);
    const double toBody = (fl[i].unbodiedAt - fl[i].landedAt) * qm::Engine::kStepMs;
    const double toHide = (fl[i].hiddenAt - fl[i].landedAt) * qm::Engine::kStepMs;
    EXPECT_NEAR(toBody, 100, 20);
    EXPECT_NEAR(toHide, i == 0 ? 550 : 150, 20);
  }
}
}

// Every creature kills on contact, and the console names it.
TEST(CaveCreatures, EachCreatureKillsOnContact) {
  struct Case {
    int level;
    const char* object;
    const char* line;
  };
  const Case cases[] = {
      {1, "gfx_spider", "the spider just got you"},
      {22, "gfx_knight_1", "the knight just got you"},
      {18, "gfx_skeleton_2", "the skeleton just got you"},
      {2, "gfx_orge", "the orge just got you"},
      {9, "gfx_slug", "the slug just got you"},
      {4, "gfx_fb1", "the fireball just got you"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    CaveRun r(c.level);
    r.avoid.clear();
    r.grab();
    r.slideTo(r.fingerX, 0.6 * r.H(), 6, 0);
    auto* o = r.obj(c.object);
    ASSERT_NE(o, nullptr);
    r.events();
    const bool died = r.chase(
        [&] {
          return qm::Vec2{std::clamp(o->x, 0.05 * r.W(), 0.95 * r.W()), std::max(o->y, 0.47 * r.H())};
        },
        [&] { return r.dead(); }, 60 * 30);
    ASSERT_TRUE(died);
    auto ev = r.events();
    EXPECT_EQ(CaveRun::countOf(ev.console, c.line), 1);
    for (const char* other : {"spider", "knight", "skeleton", "orge", "slug", "fireball"})
      if (std::string("the ") + other + " just got you" != c.line) {
        EXPECT_FALSE(CaveRun::has(ev.console, std::string("the ") + other + " just got you"));
      }
  }
}

TEST(CaveCreatures, TheSlugIsHarmlessWhileItGrows) {
  CaveRun r(9);
  auto& s = r.scene();
  r.avoid.clear();
  r.grab();
  r.slideTo(r.fingerX, 0.6 * r.H(), 6, 0);
  auto* slug = r.obj("gfx_slug");
  // Catch it coming out and stand on it until it chases.
  for (int i = 0; i < 600 && s.slug()->state() != SlugState::ComingOut; ++i) r.moveFinger(r.fingerX, r.fingerY);
  ASSERT_EQ(s.slug()->state(), SlugState::ComingOut);
  int framesOnIt = 0;
  r.chase([&] { return qm::Vec2{slug->x, slug->y}; },
          [&] {
            if (s.slug()->state() != SlugState::ComingOut) return true;
            if (std::hypot(r.hero()->x - slug->x, r.hero()->y - slug->y) < 10) ++framesOnIt;
            EXPECT_FALSE(r.dead());
            return false;
          },
          600);
  EXPECT_GT(framesOnIt, 5);
  // The chase gives it its body, and it gets the hero standing on it.
  r.chase([&] { return qm::Vec2{slug->x, slug->y}; }, [&] { return r.dead(); }, 120);
  EXPECT_TRUE(r.dead());
}

TEST(CaveCreatures, NothingHurtsTheHeroWhileItWaitsInTheDoor) {
  // Level 2: the orge (idle while the hero waits) put onto the waiting hero
  // harms nobody; once the hero has been touched, a new contact kills.
  CaveRun r(2);
  auto& s = r.scene();
  auto* orge = r.obj("gfx_orge");
  auto* hero = r.hero();
  for (int i = 0; i < 30; ++i) {
    orge->x = hero->x;
    orge->y = hero->y;
    r.h->frames(1);
  }
  EXPECT_TRUE(s.waiting());
  EXPECT_FALSE(s.dead());
  r.grab();
  for (int i = 0; i < 10 && !s.dead(); ++i) {
    orge->x = hero->x + 40;   // off it, then back onto it
    r.h->frames(1);
    orge->x = hero->x;
    orge->y = hero->y;
    r.h->frames(1);
  }
  EXPECT_TRUE(s.dead());
}

TEST(CaveCreatures, FifteenSecondsInTheDoorOfTheBusiestCave) {
  // Level 34: no fireball, no death, the skeleton idle.
  CaveRun all(34, {}, 0);
  auto& a = all.scene();
  auto* skeleton = all.obj("gfx_skeleton_1");
  const double sy = skeleton->y;
  for (int i = 0; i < 60 * 15; ++i) {
    all.h->frames(1);
    ASSERT_FALSE(a.launcher()->busy(0) || a.launcher()->busy(1));
  }
  EXPECT_FALSE(a.dead());
  EXPECT_TRUE(a.waiting());
  EXPECT_NEAR(skeleton->y, sy, 1e-3);
}

}  // namespace
}  // namespace cave_test
