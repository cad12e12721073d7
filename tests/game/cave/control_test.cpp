// The hero's free drag in the cave: waiting pose, grab, facing, release
// point, bounds and ceiling profile.
#include "tests/game/cave/cave_fixture.h"

namespace cave_test {
namespace {

TEST(CaveCeiling, BandsInOrderGiveTheProfile) {
  const double W = 320, H = 480;
  struct Case {
    double x, y, want;   // fractions of W and H
  };
  const Case cases[] = {
      {0.10, 0.46, 0.57},   // exit-door side
      {0.255, 0.46, 0.57},  // inside both the first two bands: the lower ceiling wins
      {0.26, 0.46, 0.50},   // exactly 0.26 W: only the first band
      {0.30, 0.46, 0.52},   // third band over the first
      {0.40, 0.46, 0.50},
      {0.50, 0.46, 0.46},   // the general bound only
      {0.92, 0.46, 0.46},
      {0.95, 0.46, 0.50},   // beyond 0.93 W
      {0.10, 0.80, 0.80},   // below every ceiling: untouched
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(cave::apply_ceiling(c.x * W, c.y * H, W, H), c.want * H, 1e-9) << "x = " << c.x;
  }
}

TEST(CaveControl, WaitsInTheDoorUntilTouchedThenGrowsAndShutsTheDoor) {
  CaveRun r(7);
  auto& s = r.scene();
  auto* hero = r.hero();
  auto* entry = r.sprite("gfx_door_2");
  EXPECT_TRUE(s.waiting());
  EXPECT_NEAR(hero->x, 0.75 * r.W(), 1e-6);
  EXPECT_NEAR(hero->xScale, -0.16, 1e-9);   // faces into the cave, towards the exit
  EXPECT_NEAR(hero->yScale, 0.16, 1e-9);
  EXPECT_EQ(entry->frame(), 2);
  r.events();

  r.grab();
  auto ev = r.events();
  EXPECT_FALSE(s.waiting());
  if (have_sounds()) { EXPECT_TRUE(CaveRun::has(ev.strings("sounds"), "touch")); }
  EXPECT_TRUE(CaveRun::has(ev.console, "created new physics joint"));
  r.h->frames(1);
  // Keeps the facing of the door until a move sets a direction.
  EXPECT_NEAR(hero->xScale, -0.25, 1e-9);
  EXPECT_NEAR(hero->yScale, 0.25, 1e-9);
  EXPECT_EQ(s.direction(), cave::Facing::None);

  r.h->wait(700);
  EXPECT_EQ(entry->frame(), 2);
  r.h->wait(100);
  EXPECT_EQ(entry->frame(), 1);
}

TEST(CaveControl, ReleasedHeroStaysExactlyWhereItWasLetGo) {
  CaveRun r(7);
  r.grab();
  r.walkTo(0.5 * r.W(), 0.8 * r.H());
  r.events();
  r.release();
  auto ev = r.events();
  if (have_sounds()) { EXPECT_TRUE(CaveRun::has(ev.strings("sounds"), "release")); }
  EXPECT_TRUE(CaveRun::has(ev.console, "destroy existing physics joint"));
  auto* hero = r.hero();
  const double x = hero->x, y = hero->y;
  EXPECT_NEAR(x, 0.5 * r.W(), 8);
  EXPECT_NEAR(y, 0.8 * r.H(), 8);
  // Push it: the release point wins every frame.
  hero->body()->setLinearVelocity(300, -200);
  r.h->wait(1000);
  EXPECT_NEAR(hero->x, x, 1e-3);
  EXPECT_NEAR(hero->y, y, 1e-3);
}

// Levels 7 and 14 (stage 7) have no cave creatures: the cave's geometry alone.
TEST(CaveControl, BoundsAndCeilingHoldTheDraggedAndTheReleasedHero) {
  struct Case {
    int level;
    double fx, fy;          // finger target, fractions of W and H
    double wantX, wantY;    // where the hero ends, fractions
  };
  const Case cases[] = {
      {7, 0.65, 0.10, 0.65, 0.46},    // above the general bound
      {7, 0.60, 1.20, 0.60, 0.93},    // below the floor
      {7, 1.20, 0.75, 0.97, 0.75},    // beyond the right edge
      {7, -0.2, 0.75, 0.03, 0.75},    // beyond the left edge
      {7, 0.40, 0.30, 0.40, 0.50},    // under the first band's ceiling
      {7, 0.10, 0.30, 0.10, 0.57},    // exit-door side
      {14, 0.60, 0.30, 0.60, 0.50},   // mirrored: the first band is 0.55 W .. 0.75 W
      {14, 0.90, 0.30, 0.90, 0.57},   // mirrored exit-door side
      {14, 0.35, 0.30, 0.35, 0.46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " finger " + std::to_string(c.fx) + "," +
                 std::to_string(c.fy));
    CaveRun r(c.level);
    r.grab();
    r.walkTo(c.fx * r.W(), std::max(c.fy, 0.6) * r.H(), 0);
    r.slideTo(c.fx * r.W(), c.fy * r.H(), 6, 60);
    // While the finger pulls beyond them the hero stands on the bound or
    // ceiling; a coordinate the finger sets freely lags it a little.
    auto* hero = r.hero();
    EXPECT_NEAR(hero->x, c.wantX * r.W(), c.wantX != c.fx ? 1e-6 : 10);
    EXPECT_NEAR(hero->y, c.wantY * r.H(), c.wantY != c.fy ? 1e-6 : 10);
    r.release();
    const double x = hero->x, y = hero->y;
    EXPECT_NEAR(x, c.wantX * r.W(), 10);
    if (c.wantY != c.fy) { EXPECT_NEAR(y, c.wantY * r.H(), 1e-3); }   // on the bound or ceiling
    r.h->wait(500);
    EXPECT_NEAR(hero->x, x, 1e-3);
    EXPECT_NEAR(hero->y, y, 1e-3);
    EXPECT_FALSE(r.dead());
  }
}

TEST(CaveControl, FacingFollowsTheFingerFromTheSecondMoveOn) {
  CaveRun r(7);
  auto& s = r.scene();
  r.grab();
  r.moveFinger(r.fingerX - 1, r.fingerY);   // first move of the visit: only recorded
  EXPECT_EQ(s.direction(), cave::Facing::None);
  EXPECT_TRUE(s.hasLastTouchX());
  r.walkTo(0.3 * r.W(), 0.75 * r.H());       // leftwards, hero right of the finger
  EXPECT_EQ(s.direction(), cave::Facing::Left);
  EXPECT_NEAR(r.hero()->xScale, -0.25, 1e-9);
  r.slideTo(0.8 * r.W(), 0.75 * r.H(), 4);    // rightwards
  EXPECT_EQ(s.direction(), cave::Facing::Right);
  EXPECT_NEAR(r.hero()->xScale, 0.25, 1e-9);
  r.slideTo(0.3 * r.W(), 0.75 * r.H(), 4);
  EXPECT_EQ(s.direction(), cave::Facing::Left);
  r.release();
  // A new drag compares its first move with the last move of the drag before.
  const double last = s.lastTouchX();
  r.grab();
  r.moveFinger(last + 20, r.fingerY);
  EXPECT_EQ(s.direction(), cave::Facing::Right);
}

TEST(CaveControl, ANewTouchReplacesAnOldJoint) {
  CaveRun r(7);
  r.grab();
  r.walkTo(0.5 * r.W(), 0.75 * r.H());
  r.events();
  // A second finger-down on the hero without the first ending (the end was lost).
  r.h->touch(TouchPhase::Began, r.hero()->x, r.hero()->y);
  r.h->frames(1);
  auto ev = r.events();
  EXPECT_TRUE(CaveRun::has(ev.console, "retro clean up of old physics joint object"));
  EXPECT_TRUE(CaveRun::has(ev.console, "created new physics joint"));
  EXPECT_TRUE(r.scene().hasJoint());
  EXPECT_EQ(r.h->engine().physics().jointCount(), 1u) << "the replaced joint was kept";
  // The drag's end destroys its joint; the world keeps none for it.
  r.release();
  EXPECT_FALSE(r.scene().hasJoint());
  EXPECT_EQ(r.h->engine().physics().jointCount(), 0u);
}

// Shown again before it has been discarded (back within a second from the
// bridge), the cave forgets the drag of the visit before: the skeletons wait
// for a new first move, and that move sets no facing.
TEST(CaveControl, AVisitForgetsTheDragOfTheVisitBefore) {
  CaveRun r(16);   // skeleton 1 guards the column at 0.5 W
  r.grab();
  r.slideTo(r.fingerX, 0.53 * r.H(), 2, 0);
  ASSERT_TRUE(r.scene().hasLastTouchX());
  cave::CaveScene* first = &r.scene();
  r.h->gotoScene("bridge");
  r.h->wait(300);
  r.h->gotoScene("cave");
  r.h->frames(1);
  r.h->wait(700);
  auto& s = r.scene();
  ASSERT_EQ(&s, first) << "the same scene object is shown again";
  EXPECT_FALSE(s.hasLastTouchX());
  EXPECT_TRUE(s.waiting());
  auto* sk = r.obj("gfx_skeleton_1");
  const double y0 = sk->y;
  r.grab();
  r.h->wait(1000);
  EXPECT_EQ(sk->y, y0);
  EXPECT_EQ(s.skeleton(0)->state(), cave::SkeletonState::Empty);
  r.moveFinger(r.fingerX - 1, r.fingerY);
  EXPECT_EQ(s.direction(), cave::Facing::None);
}

}  // namespace
}  // namespace cave_test
