// The frame loop, the simulated clock, content fitting and start-up costs.
#include <gtest/gtest.h>

#include <ctime>

#include <SDL_image.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "tests/engine/core_fixture.h"

using namespace qm;
using qmtest::EngineTest;

TEST_F(EngineTest, ClockAdvancesExactlyOneSixtiethPerStep) {
  Engine& e = start();
  EXPECT_EQ(e.now(), 0);
  steps(1);
  EXPECT_DOUBLE_EQ(e.now(), 1000.0 / 60.0);
  steps(59);
  EXPECT_EQ(e.now(), 1000.0);   // exact, no drift from adding 16.666...
  steps(3540);
  EXPECT_EQ(e.now(), 60000.0);
  EXPECT_EQ(e.stepCount(), 3600u);
}

TEST_F(EngineTest, HeadlessWallClockIsEpochPlusWholeSeconds) {
  // Headless, and a windowed run that is being recorded, count the same
  // seconds (a recording's replay must see what the session saw).
  for (const bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "windowed, simulated wall clock");
    cfg.headless = headless;
    cfg.simulatedWallClock = !headless;
    cfg.epoch = 1234;
    Engine& e = start();
    EXPECT_EQ(e.osTime(), 1234);
    steps(59);
    EXPECT_EQ(e.osTime(), 1234);
    steps(1);
    EXPECT_EQ(e.osTime(), 1235);
    EXPECT_EQ(os_time(), 1235);
    eng.reset();
  }
  // Windowed otherwise: the real clock.
  cfg.headless = false;
  cfg.simulatedWallClock = false;
  Engine& e = start();
  EXPECT_NEAR(static_cast<double>(e.osTime()), static_cast<double>(std::time(nullptr)), 2);
}

TEST_F(EngineTest, StepRunsInputTimersTweensPhysicsSpritesThenFrames) {
  Engine& e = start();
  std::vector<std::string> order;
  Rect* r = e.stage().root().make<Rect>(50, 50);
  r->x = 25;
  r->y = 25;
  r->onTouch = [&](const TouchEvent&) {
    order.push_back("input");
    return true;
  };
  // A falling box that meets a floor in its first step, and a sprite whose
  // animation turns to its second entry in the first step.
  e.physics().setGravity(0, 0);
  Rect* box = e.stage().root().make<Rect>(10, 10);
  box->x = 200;
  box->y = 100;
  Rect* floor = e.stage().root().make<Rect>(100, 10);
  floor->x = 200;
  floor->y = 111;
  Body* bb = e.physics().addBody(box, {BodyType::Dynamic, {ShapeDef::box(10, 10)}, "box"});
  e.physics().addBody(floor, {BodyType::Static, {ShapeDef::box(100, 10)}, "floor"});
  bb->setLinearVelocity(0, 60);
  SheetLayout l;
  l.grid = true;
  l.frameWidth = l.frameHeight = 8;
  l.numFrames = 2;
  Sprite* spr = e.stage().root().make<Sprite>(ImageSheet::load("sprites/none.png", l),
                                              std::vector<Sequence>{{"s", {1, 2}, 20, LoopDirection::Forward, 0}});
  spr->play();
  e.physics().addCollisionListener([&](const Collision& c) {
    order.push_back("collision " + c.name1 + "+" + c.name2 + " entry=" + std::to_string(spr->frame()));
  });
  e.timers().after(0, [&] { order.push_back("timer y=" + std::to_string(int(r->y))); });
  e.tweens().to(r, {.y = 99}, 0);
  const double startY = box->y;
  e.addEnterFrame([&] {
    order.push_back("frame y=" + std::to_string(int(r->y)) + " moved=" + std::to_string(box->y != startY) +
                    " entry=" + std::to_string(spr->frame()));
  });
  e.input().queueTouch(TouchPhase::Began, 25, 25);
  steps(1);
  // Timers still see the old y (tweens advance after them); the collision of
  // the step is heard before the tick, which sees the step's positions and
  // the entry the sprite is drawn with.
  EXPECT_EQ(order, (std::vector<std::string>{"input", "timer y=25", "collision box+floor entry=1",
                                             "frame y=99 moved=1 entry=2"}));
}

// What a per-frame listener writes to an object with a body is what is
// drawn and what the next step starts from: the step never moves it again
// before the frame is drawn.
TEST_F(EngineTest, WhatTheTickHoldsIsWhereTheNextStepStarts) {
  Engine& e = start();
  Rect* ball = e.stage().root().make<Rect>(10, 10);
  ball->x = 50;
  ball->y = 50;
  Body* b = e.physics().addBody(ball, {BodyType::Dynamic, {ShapeDef::circle(5)}, "ball"});
  b->setGravityScale(10);
  std::vector<double> startOfStep;   // where the body was when each tick ran
  e.addEnterFrame([&] {
    startOfStep.push_back(ball->y);
    ball->y = 50;   // held, whatever gravity did, and at rest
    b->setLinearVelocity(0, 0);
  });
  for (int i = 0; i < 30; ++i) {
    steps(1);
    ASSERT_EQ(ball->y, 50) << "drawn where the tick put it, step " << i;
  }
  // Each step starts from the held place at rest: gravity moves it by one
  // step's worth, 98 m/s² x (1/60 s)² = 0.817 units, every time.
  ASSERT_EQ(startOfStep.size(), 30u);
  for (double y : startOfStep) EXPECT_NEAR(y - 50, 9.8 * 10 * 30 / 3600.0, 1e-3);
}

TEST_F(EngineTest, EnterFrameListenersRunInOrderAndMayRemoveThemselves) {
  Engine& e = start();
  std::vector<int> calls;
  ListenerId second = 0;
  e.addEnterFrame([&] { calls.push_back(1); });
  second = e.addEnterFrame([&] {
    calls.push_back(2);
    e.removeEnterFrame(second);
    e.addEnterFrame([&] { calls.push_back(3); });   // runs from the next step
  });
  steps(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 3}));
}

// A listener runs in place: removing itself and adding many others (the
// list grows) leaves what it captured intact (heap-held, so a freed or moved
// closure shows under the sanitizer).
TEST_F(EngineTest, AnEnterFrameListenerOutlivesItsOwnRemoval) {
  Engine& e = start();
  std::vector<std::string> got;
  ListenerId self = 0;
  self = e.addEnterFrame([&, tag = std::string(64, 'y')] {
    e.removeEnterFrame(self);
    for (int i = 0; i < 100; ++i) e.addEnterFrame([] {});
    got.push_back(tag);
  });
  steps(2);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], std::string(64, 'y'));
}

TEST_F(EngineTest, SystemEventsReachEveryListener) {
  Engine& e = start();
  std::vector<std::string> got;
  e.addSystemListener([&](const std::string& t) { got.push_back("a " + t); });
  e.addSystemListener([&](const std::string& t) { got.push_back("b " + t); });
  e.dispatchSystem("applicationStart");
  EXPECT_EQ(got, (std::vector<std::string>{"a applicationStart", "b applicationStart"}));
}

TEST_F(EngineTest, SuspendedEngineHoldsTheClock) {
  Engine& e = start();
  steps(3);
  e.setSuspended(true);
  steps(10);
  EXPECT_EQ(e.stepCount(), 3u);
  e.setSuspended(false);
  steps(1);
  EXPECT_EQ(e.stepCount(), 4u);
}

TEST(ContentArea, LetterboxFitsUniformlyAndCentres) {
  struct Case {
    double W, H;
    int pw, ph;
    double scale, offX, offY, xMin, yMin;
  };
  const Case cases[] = {
      {320, 480, 640, 960, 2, 0, 0, 0, 0},        // exact fit
      {320, 480, 640, 1000, 2, 0, 20, 0, -10},    // bars above and below
      {320, 480, 700, 960, 2, 30, 0, -15, 0},     // bars left and right
      // 16:9 with a content height rounded up: thin bars at the sides.
      {320, 569, 540, 960, 960.0 / 569, (540 - 320 * 960.0 / 569) / 2, 0,
       -(540 - 320 * 960.0 / 569) / 2 / (960.0 / 569), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph));
    ContentArea a = ContentArea::fit(c.W, c.H, c.pw, c.ph);
    EXPECT_NEAR(a.scale, c.scale, 1e-9);
    EXPECT_NEAR(a.offsetX, c.offX, 1e-9);
    EXPECT_NEAR(a.offsetY, c.offY, 1e-9);
    EXPECT_NEAR(a.xMin, c.xMin, 1e-9);
    EXPECT_NEAR(a.yMin, c.yMin, 1e-9);
    EXPECT_NEAR(a.xMax, c.W - c.xMin, 1e-9);
    EXPECT_NEAR(a.yMax, c.H - c.yMin, 1e-9);
    // Pixels map back to content units: the output's corners are the screen's edges.
    EXPECT_NEAR(a.toContentX(0), a.xMin, 1e-9);
    EXPECT_NEAR(a.toContentY(c.ph), a.yMax, 1e-9);
  }
}

TEST_F(EngineTest, ResizeKeepsTheContentSize) {
  cfg.contentW = 320;
  cfg.contentH = 480;
  Engine& e = start();
  e.resizeOutput(960, 1440);
  EXPECT_EQ(e.content().W, 320);
  EXPECT_EQ(e.content().H, 480);
  EXPECT_EQ(e.content().scale, 3);
}

TEST_F(EngineTest, ScreenshotIsAPngOfTheOutputSize) {
  cfg.pixelW = 90;
  cfg.pixelH = 160;
  Engine& e = start();
  Rect* r = e.stage().root().make<Rect>(100, 100);
  r->tint = Color{1, 0, 0, 1};
  const std::string path = docs("shot.png");
  ASSERT_TRUE(e.screenshot(path));
  SDL_Surface* s = IMG_Load(path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 90);
  EXPECT_EQ(s->h, 160);
  SDL_FreeSurface(s);
  EXPECT_FALSE(e.screenshot(docs("no/such/dir/shot.png")));   // reported, not a crash
}

TEST_F(EngineTest, HeadlessStartMakesNoRendererAndLoadsNoPixels) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
  IMG_SavePNG(s, res("pic.png").c_str());
  SDL_FreeSurface(s);
  Engine& e = start();
  Image* img = e.stage().root().make<Image>("pic.png");
  EXPECT_EQ(img->width(), 64);   // read from the file's header
  EXPECT_EQ(img->height(), 32);
  EXPECT_EQ(e.renderer(), nullptr);
  EXPECT_EQ(textureMemoryBytes(), 0u);   // nothing decoded until something draws
  EXPECT_EQ(e.textureBytes(), 64u * 32 * 4);   // yet the picture it holds is counted
  EXPECT_GT(Engine::heapBytes(), 0u);
}

TEST_F(EngineTest, TeardownWithLiveObjectsTimersAndBodiesIsClean) {
  Engine& e = start();
  Rect* r = e.stage().root().make<Rect>(10, 10);
  e.timers().every(10, 0, [] {}, r);
  e.tweens().to(r, {.x = 5}, 1000);
  BodyDef def;
  e.physics().addBody(r, def);
  Ref<Rect> ref = r;
  eng.reset();
  EXPECT_FALSE(Engine::exists());
  EXPECT_FALSE(ref);
}

TEST_F(EngineTest, WindowedRunsKeepTheEventRecordBoundedHeadlessOnesKeepAll) {
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless);
    cfg.headless = headless;
    Engine& e = start();
    takeEvents();
    for (int i = 0; i < 3000; ++i) {
      recordEvent("found", "coin");
      print("line");
    }
    steps(600);
    const EventRecord r = takeEvents();
    EXPECT_EQ(r.list("found").size(), headless ? 3000u : 1000u);
    EXPECT_EQ(r.console.size(), headless ? 3000u : 1000u);
    (void)e;
    eng.reset();
  }
}

// Windowed runs keep only the latest 1000 events of a kind, unless told to
// keep them all (a recorded session reports every one at its end).
TEST_F(EngineTest, WindowedRunsTrimTheEventRecordUnlessKeepingIt) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keepEvents" : "trimmed");
    cfg.headless = false;
    cfg.keepEvents = keep;
    Engine& e = start();
    e.addEnterFrame([] { print("line"); print("line"); });
    steps(600);
    EXPECT_EQ(takeEvents().console.size(), keep ? 1200u : 1000u);
    eng.reset();
  }
}
