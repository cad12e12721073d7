// Display tree: transforms, bounds, ordering, handles and what removal cancels.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "tests/engine/core_fixture.h"

using namespace qm;
using qmtest::EngineTest;

namespace {
void expectBox(const Box& b, double x1, double y1, double x2, double y2) {
  EXPECT_NEAR(b.x1, x1, 1e-9);
  EXPECT_NEAR(b.y1, y1, 1e-9);
  EXPECT_NEAR(b.x2, x2, 1e-9);
  EXPECT_NEAR(b.y2, y2, 1e-9);
}
}  // namespace

TEST(Display, BoundsFollowAnchorScaleRotationAndAncestors) {
  struct Case {
    const char* what;
    double ax, ay, xs, ys, rot, gx, gy, gscale;
    Box want;
  };
  // A 20 x 10 rect placed at (100, 50) inside a group at (gx, gy) scaled gscale.
  const Case cases[] = {
      {"centre anchor", 0.5, 0.5, 1, 1, 0, 0, 0, 1, {90, 45, 110, 55}},
      {"top-left anchor", 0, 0, 1, 1, 0, 0, 0, 1, {100, 50, 120, 60}},
      {"bottom-right anchor", 1, 1, 1, 1, 0, 0, 0, 1, {80, 40, 100, 50}},
      {"mirrored keeps the box", 0.5, 0.5, -1, 1, 0, 0, 0, 1, {90, 45, 110, 55}},
      {"mirrored top-left flips left", 0, 0, -1, 1, 0, 0, 0, 1, {80, 50, 100, 60}},
      {"double size", 0.5, 0.5, 2, 2, 0, 0, 0, 1, {80, 40, 120, 60}},
      {"quarter turn", 0.5, 0.5, 1, 1, 90, 0, 0, 1, {95, 40, 105, 60}},
      {"group offset", 0.5, 0.5, 1, 1, 0, 10, 20, 1, {100, 65, 120, 75}},
      {"group scale", 0.5, 0.5, 1, 1, 0, 0, 0, 2, {180, 90, 220, 110}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Group top;
    Group* g = top.make<Group>();
    g->x = c.gx;
    g->y = c.gy;
    g->xScale = g->yScale = c.gscale;
    Rect* r = g->make<Rect>(20, 10);
    r->x = 100;
    r->y = 50;
    r->anchorX = c.ax;
    r->anchorY = c.ay;
    r->xScale = c.xs;
    r->yScale = c.ys;
    r->rotation = c.rot;
    expectBox(r->contentBounds(), c.want.x1, c.want.y1, c.want.x2, c.want.y2);
  }
}

TEST(Display, RotationIsClockwiseOnScreen) {
  Group top;
  Rect* r = top.make<Rect>(10, 2);
  r->anchorX = 0;
  r->anchorY = 0;
  r->rotation = 90;
  // The top-right corner (10, 0) of an unrotated rect turns to point down (+y).
  const Vec2 p = r->contentTransform().apply(10, 0);
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_NEAR(p.y, 10, 1e-9);
}

TEST(Display, GroupBoundsAreTheUnionOfChildren) {
  Group top;
  Group* g = top.make<Group>();
  g->x = 5;
  expectBox(g->contentBounds(), 5, 0, 5, 0);   // empty group: its origin
  Rect* a = g->make<Rect>(10, 10);
  a->x = 0;
  a->y = 0;
  Rect* b = g->make<Rect>(10, 10);
  b->x = 40;
  b->y = 20;
  expectBox(g->contentBounds(), 0, -5, 50, 25);
}

TEST(Display, InsertionOrderAndToFrontToBack) {
  Group g;
  Rect* a = g.make<Rect>(1, 1);
  Rect* b = g.make<Rect>(1, 1);
  Rect* c = g.make<Rect>(1, 1);
  auto order = [&] {
    std::vector<DisplayObject*> v;
    for (std::size_t i = 0; i < g.numChildren(); ++i) v.push_back(g.child(i));
    return v;
  };
  EXPECT_EQ(order(), (std::vector<DisplayObject*>{a, b, c}));
  a->toFront();
  EXPECT_EQ(order(), (std::vector<DisplayObject*>{b, c, a}));
  a->toBack();
  EXPECT_EQ(order(), (std::vector<DisplayObject*>{a, b, c}));
  c->toBack();
  EXPECT_EQ(order(), (std::vector<DisplayObject*>{c, a, b}));
}

TEST(Display, HandlesReadEmptyAfterRemovalOfObjectOrAncestor) {
  Group top;
  Group* g = top.make<Group>();
  Rect* child = g->make<Rect>(1, 1);
  Rect* other = top.make<Rect>(1, 1);
  Ref<Group> rg = g;
  Ref<Rect> rc = child;
  Ref<Rect> ro = other;
  ASSERT_TRUE(rg && rc && ro);
  EXPECT_EQ(rc.get(), child);
  g->removeSelf();
  EXPECT_FALSE(rg);
  EXPECT_FALSE(rc);   // the child died with its group
  EXPECT_TRUE(ro);
  EXPECT_EQ(findObject(rc.id()), nullptr);
  Ref<Rect> none;
  EXPECT_FALSE(none);
  EXPECT_FALSE(Ref<Rect>(nullptr));
}

TEST(Display, IdsAreNeverReused) {
  Group top;
  std::uint64_t first = top.make<Rect>(1, 1)->id();
  top.removeAll();
  EXPECT_GT(top.make<Rect>(1, 1)->id(), first);
}

TEST(Display, ReparentKeepsCoordinatesAndRefusesCycles) {
  Group top;
  Group* a = top.make<Group>();
  Group* b = top.make<Group>();
  Rect* r = a->make<Rect>(1, 1);
  r->x = 7;
  r->reparent(*b);
  EXPECT_EQ(r->parent(), b);
  EXPECT_EQ(r->x, 7);
  EXPECT_EQ(a->numChildren(), 0u);
  Group* inner = a->make<Group>();
  a->reparent(*inner);   // into its own child: refused
  EXPECT_EQ(a->parent(), &top);
}

TEST(Display, EffectivelyVisibleLooksAtAncestors) {
  Group top;
  Group* g = top.make<Group>();
  Rect* r = g->make<Rect>(1, 1);
  EXPECT_TRUE(r->effectivelyVisible());
  g->alpha = 0;
  EXPECT_FALSE(r->effectivelyVisible());
  g->alpha = 0.5;
  g->isVisible = false;
  EXPECT_FALSE(r->effectivelyVisible());
}

TEST(Display, ImageTakesItsPixelSizeOrKeepsAspect) {
  Group top;
  // A missing picture still gives a usable object (the placeholder's size).
  Image* missing = top.make<Image>("gfx/not_there.png");
  EXPECT_GT(missing->width(), 0);
  Image* sized = top.make<Image>("gfx/not_there.png", 40, 30);
  EXPECT_EQ(sized->width(), 40);
  EXPECT_EQ(sized->height(), 30);
}

TEST_F(EngineTest, RemovalCancelsOwnedTimersTweensListenersAndFocus) {
  Engine& e = start();
  Group* g = e.stage().root().make<Group>();
  Rect* r = g->make<Rect>(10, 10);
  int fired = 0, frames = 0, completed = 0;
  TimerId t = e.timers().after(50, [&] { ++fired; }, r);
  TimerId free = e.timers().after(50, [&] { ++fired; });
  TweenId tw = e.tweens().to(r, {.x = 100}, 100, 0, Easing::Linear, [&] { ++completed; });
  e.addEnterFrame([&] { ++frames; }, r);
  e.input().setFocus(r, 3);
  steps(1);
  EXPECT_EQ(frames, 1);
  g->removeSelf();   // the owner dies with its group
  EXPECT_FALSE(e.timers().active(t));
  EXPECT_TRUE(e.timers().active(free));
  EXPECT_FALSE(e.tweens().active(tw));
  EXPECT_EQ(e.input().focus(3), nullptr);
  steps(10);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(fired, 1);       // only the unowned timer
  EXPECT_EQ(completed, 0);   // a cancelled tween never completes
}

TEST_F(EngineTest, RemovalTakesThePhysicsBodyWithIt) {
  Engine& e = start();
  Rect* r = e.stage().root().make<Rect>(10, 10);
  BodyDef def;
  def.name = "box";
  ASSERT_NE(e.physics().addBody(r, def), nullptr);
  EXPECT_EQ(e.physics().bodyCount(), 1u);
  r->removeSelf();
  EXPECT_EQ(e.physics().bodyCount(), 0u);
  steps(2);   // stepping after the removal is safe
}

TEST(Stage, HitTestFrontToBackSkippingHiddenAndTransparent) {
  Stage s;
  auto add = [&](Group& parent, double x) {
    Rect* r = parent.make<Rect>(20, 20);
    r->x = x;
    r->y = 10;
    r->onTouch = [](const TouchEvent&) { return false; };
    return r;
  };
  Rect* back = add(s.scenes(), 10);
  Rect* front = add(s.root(), 12);
  Rect* hidden = add(s.root(), 10);
  hidden->isVisible = false;
  Rect* clear = add(s.root(), 10);
  clear->alpha = 0;
  Rect* noListener = s.root().make<Rect>(20, 20);
  noListener->x = 10;
  noListener->y = 10;
  EXPECT_EQ(s.hitTest(10, 10), (std::vector<DisplayObject*>{front, back}));
  EXPECT_TRUE(s.hitTest(100, 100).empty());
  // Hiding a group hides what is inside it from touches.
  s.root().isVisible = false;
  EXPECT_EQ(s.hitTest(10, 10), (std::vector<DisplayObject*>{back}));
}

TEST(Affine, InvertRoundTripsAndRefusesSingular) {
  Affine t{2, 0.5, -1, 3, 10, -4};
  Affine inv;
  ASSERT_TRUE(t.invert(inv));
  const Vec2 p = (inv * t).apply(3, 7);
  EXPECT_NEAR(p.x, 3, 1e-9);
  EXPECT_NEAR(p.y, 7, 1e-9);
  Affine zero{0, 0, 0, 0, 1, 1};
  EXPECT_FALSE(zero.invert(inv));
}
