// Easing curves, tweens and timers on the simulated clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/core_fixture.h"

using namespace qm;
using qmtest::EngineTest;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int i = static_cast<int>(Easing::Linear); i <= static_cast<int>(Easing::OutInBounce); ++i) {
    SCOPED_TRACE(i);
    const auto e = static_cast<Easing>(i);
    EXPECT_DOUBLE_EQ(ease(e, 0), 0);
    EXPECT_DOUBLE_EQ(ease(e, 1), 1);
    EXPECT_DOUBLE_EQ(ease(e, -3), 0);   // clamped outside [0, 1]
    EXPECT_DOUBLE_EQ(ease(e, 7), 1);
    for (double t = 0.05; t < 1; t += 0.05) EXPECT_TRUE(std::isfinite(ease(e, t)));
  }
}

TEST(Easing, CurvesHaveTheirShape) {
  struct Case {
    Easing e;
    double t, want;
  };
  const Case cases[] = {
      {Easing::Linear, 0.25, 0.25},       {Easing::InQuad, 0.5, 0.25},
      {Easing::OutQuad, 0.5, 0.75},       {Easing::InOutQuad, 0.5, 0.5},
      {Easing::InOutQuad, 0.25, 0.125},   {Easing::InCubic, 0.5, 0.125},
      {Easing::OutCubic, 0.5, 0.875},     {Easing::InQuart, 0.5, 0.0625},
      {Easing::InQuint, 0.5, 0.03125},    {Easing::InSine, 0.5, 1 - std::cos(M_PI / 4)},
      {Easing::OutSine, 0.5, std::sin(M_PI / 4)}, {Easing::InExpo, 0.5, std::pow(2, -5)},
      {Easing::OutBounce, 1 / 2.75, 1},   {Easing::OutInQuad, 0.25, 0.375},
      {Easing::OutInQuad, 0.5, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.e));
    EXPECT_NEAR(ease(c.e, c.t), c.want, 1e-9);
  }
  // Back overshoots below zero at the start; elastic overshoots past one.
  EXPECT_LT(ease(Easing::InBack, 0.2), 0);
  EXPECT_GT(ease(Easing::OutBack, 0.8), 1);
  EXPECT_GT(ease(Easing::OutElastic, 0.1), 1);
}

TEST_F(EngineTest, TweenLandsExactlyOnEndValuesThenCompletes) {
  Engine& e = start();
  Rect* r = e.stage().root().make<Rect>(10, 10);
  r->x = 3;
  r->alpha = 1;
  double xAtDone = -1;
  e.tweens().to(r, {.x = 0.1 + 0.2, .alpha = 0.3}, 250, 0, Easing::OutBounce, [&] { xAtDone = r->x; });
  steps(14);   // 233 ms: not there yet
  EXPECT_EQ(xAtDone, -1);
  EXPECT_NE(r->alpha, 0.3);
  steps(1);    // 250 ms
  EXPECT_EQ(r->x, 0.1 + 0.2);
  EXPECT_EQ(r->alpha, 0.3);
  EXPECT_EQ(xAtDone, 0.1 + 0.2);   // onComplete sees the end values
  EXPECT_EQ(e.tweens().count(), 0u);
}

TEST_F(EngineTest, TweenDelayReadsStartValuesWhenItBegins) {
  Engine& e = start();
  Rect* r = e.stage().root().make<Rect>(10, 10);
  r->x = 0;
  e.tweens().to(r, {.x = 100}, 100, 100);   // starts at 100 ms, ends at 200 ms
  steps(3);
  r->x = 50;   // moved during the delay: the tween starts from here
  steps(3);    // 100 ms
  EXPECT_EQ(r->x, 50);
  steps(3);    // 150 ms: half way from 50 to 100
  EXPECT_NEAR(r->x, 75, 1e-9);
  steps(3);
  EXPECT_EQ(r->x, 100);
}

TEST_F(EngineTest, TweenFromJumpsThereAndReturns) {
  Engine& e = start();
  Rect* r = e.stage().root().make<Rect>(10, 10);
  r->y = 20;
  r->xScale = 1;
  e.tweens().from(r, {.y = -40, .xScale = 0.5}, 100);
  EXPECT_EQ(r->y, -40);
  EXPECT_EQ(r->xScale, 0.5);
  steps(6);
  EXPECT_EQ(r->y, 20);
  EXPECT_EQ(r->xScale, 1);
}

TEST_F(EngineTest, TweenZeroTimeAppliesOnNextAdvanceAndOthersAreUntouched) {
  Engine& e = start();
  Rect* r = e.stage().root().make<Rect>(10, 10);
  r->rotation = 5;
  r->y = 9;
  e.tweens().to(r, {.rotation = 90}, 0);
  EXPECT_EQ(r->rotation, 5);
  steps(1);
  EXPECT_EQ(r->rotation, 90);
  EXPECT_EQ(r->y, 9);
}

TEST_F(EngineTest, CancelledTweenStopsWhereItIsWithoutCompleting) {
  Engine& e = start();
  Rect* r = e.stage().root().make<Rect>(10, 10);
  bool done = false;
  TweenId id = e.tweens().to(r, {.x = 60}, 60, 0, Easing::Linear, [&] { done = true; });
  TweenId other = e.tweens().to(r, {.y = 60}, 60);
  steps(1);
  const double at = r->x;
  e.tweens().cancel(id);
  EXPECT_FALSE(e.tweens().active(id));
  EXPECT_TRUE(e.tweens().active(other));
  steps(10);
  EXPECT_EQ(r->x, at);
  EXPECT_EQ(r->y, 60);
  EXPECT_FALSE(done);
  e.tweens().cancel(0);   // harmless
  e.tweens().cancel(id);
  // cancelAll(target) takes every tween of that object.
  e.tweens().to(r, {.x = 1}, 100);
  e.tweens().to(r, {.y = 1}, 100);
  e.tweens().cancelAll(r);
  EXPECT_EQ(e.tweens().count(), 0u);
}

TEST_F(EngineTest, OnCompleteMayStartTheNextTween) {
  Engine& e = start();
  Rect* r = e.stage().root().make<Rect>(10, 10);
  std::vector<double> ends;
  e.tweens().to(r, {.x = 10}, 50, 0, Easing::Linear, [&] {
    ends.push_back(r->x);
    e.tweens().to(r, {.x = 20}, 50, 0, Easing::Linear, [&] { ends.push_back(r->x); });
  });
  steps(12);
  EXPECT_EQ(ends, (std::vector<double>{10, 20}));
}

TEST_F(EngineTest, TimersFireByDueTimeThenCreation) {
  Engine& e = start();
  std::vector<std::string> order;
  e.timers().after(40, [&] { order.push_back("b40"); });
  e.timers().after(20, [&] { order.push_back("a20"); });
  e.timers().after(40, [&] { order.push_back("c40"); });
  e.timers().after(35, [&] { order.push_back("d35"); });   // same step as the 40s
  steps(1);
  EXPECT_TRUE(order.empty());
  steps(2);   // 50 ms: all due; a20 fired at 33.3, the rest now
  EXPECT_EQ(order, (std::vector<std::string>{"a20", "d35", "b40", "c40"}));
}

TEST_F(EngineTest, TimerFiresOnTheFirstStepAtOrAfterItsDueTime) {
  struct Case {
    double ms;
    int step;   // the step that fires it
  };
  const Case cases[] = {{0, 1}, {1, 1}, {16.6, 1}, {17, 2}, {100, 6}, {1000, 60}, {1001, 61}};
  Engine& e = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    const auto base = e.stepCount();
    std::uint64_t firedAt = 0;
    e.timers().after(c.ms, [&] { firedAt = e.stepCount() - base; });
    steps(70);
    EXPECT_EQ(firedAt, static_cast<std::uint64_t>(c.step));
  }
}

TEST_F(EngineTest, EveryRepeatsItsCountAndCanBeCancelledFromItsCallback) {
  Engine& e = start();
  int n3 = 0, nForever = 0;
  e.timers().every(100, 3, [&] { ++n3; });
  TimerId forever = 0;
  forever = e.timers().every(50, 0, [&] {
    if (++nForever == 4) e.timers().cancel(forever);
  });
  steps(120);   // 2 s
  EXPECT_EQ(n3, 3);
  EXPECT_EQ(nForever, 4);
  EXPECT_EQ(e.timers().count(), 0u);
}

TEST_F(EngineTest, CancelledTimerNeverFiresEvenWhenDueInTheSameStep) {
  Engine& e = start();
  bool bFired = false;
  TimerId b = 0;
  e.timers().after(10, [&] { e.timers().cancel(b); });
  b = e.timers().after(10, [&] { bFired = true; });
  steps(2);
  EXPECT_FALSE(bFired);
  EXPECT_FALSE(e.timers().active(b));
  e.timers().cancel(b);   // fired or cancelled ids are harmless
  e.timers().cancel(12345);
}

TEST_F(EngineTest, TimerMadeInACallbackWaitsForTheNextStep) {
  Engine& e = start();
  std::vector<std::uint64_t> at;
  e.timers().after(0, [&] {
    at.push_back(e.stepCount());
    e.timers().after(0, [&] { at.push_back(e.stepCount()); });
  });
  steps(3);
  EXPECT_EQ(at, (std::vector<std::uint64_t>{1, 2}));
}
