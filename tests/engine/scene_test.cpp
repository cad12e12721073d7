// Scene manager: lifecycle order, step-boundary changes, effects, removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/core_fixture.h"

using namespace qm;
using qmtest::EngineTest;

namespace {
// Drives the engine's scene manager in fixed steps and checks both the order of scene callbacks
// and the state each view is left in. Scenes built by the fixture write their callbacks into a
// shared log, which a test clears before the action it measures and then compares whole, so a
// missing, extra or reordered call fails. Scene changes take effect only when a step runs, while
// loading acts at once and removal may be put off, so where the step calls stand is part of what
// is tested.
std::vector<std::string>* g_log = nullptr;

class Logged : public Scene {
 public:
  void create() override { note("create"); }
  void show(ScenePhase p) override { note(p == ScenePhase::Will ? "show will" : "show did"); }
  void hide(ScenePhase p) override { note(p == ScenePhase::Will ? "hide will" : "hide did"); }
  void destroy() override { note("destroy"); }

 private:
  void note(const std::string& what) {
    // The factories pass no name in, so a line such as "a create" also shows that the manager has
    // named the scene before calling create().
    if (g_log) g_log->push_back(name() + " " + what);
  }
};

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_log = &log;
    start();
    // The factories only describe how to build a scene. Nothing is created until a test loads or
    // goes to one, so every log starts empty.
    for (const char* n : {"a", "b", "c"}) eng->scenes().registerScene(n, [] { return std::make_unique<Logged>(); });
  }
  void TearDown() override {
    // The base teardown runs while the log pointer is still set, so callbacks made during it write
    // to a live vector. The pointer is cleared afterwards because the vector dies with the
    // fixture.
    EngineTest::TearDown();
    g_log = nullptr;
  }
  SceneManager& sm() { return eng->scenes(); }
  std::vector<std::string> log;
};
}  // namespace

TEST_F(SceneTest, GotoIsAppliedAtTheEndOfTheStepWithTheLifecycleOrder) {
  sm().gotoScene("a");
  EXPECT_EQ(sm().currentName(), "");   // nothing happens until the step boundary
  EXPECT_TRUE(log.empty());
  steps(1);
  EXPECT_EQ(sm().currentName(), "a");
  EXPECT_EQ(log, (std::vector<std::string>{"a create", "a show will", "a show did"}));
  log.clear();
  sm().gotoScene("b");
  steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b create", "b show will", "a hide will", "a hide did",
                                           "b show did"}));
  log.clear();
  sm().gotoScene("a");   // already created: not created again
  steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a show will", "b hide will", "b hide did", "a show did"}));
  EXPECT_FALSE(sm().find("b")->view().isVisible);
  EXPECT_TRUE(sm().find("a")->view().isVisible);
}

TEST_F(SceneTest, EffectsRunForTheirDurationThenFinishTheLifecycle) {
  struct Case {
    Effect effect;
    const char* name;
    double nextX, nextY, nextAlpha, prevX, prevY, prevAlpha;   // half way
  };
  const double W = eng->content().W, H = eng->content().H;
  // Halfway through, a cross-fade has both views at 0.5, while a plain fade has both at 0 because
  // the old scene fades out before the new one fades in. In a slide the two views stay one full
  // content size apart: for slideLeft, W/2 and -W/2.
  const Case cases[] = {
      {Effect::CrossFade, "crossFade", 0, 0, 0.5, 0, 0, 0.5},
      {Effect::Fade, "fade", 0, 0, 0, 0, 0, 0},
      {Effect::SlideLeft, "slideLeft", W / 2, 0, 1, -W / 2, 0, 1},
      {Effect::SlideRight, "slideRight", -W / 2, 0, 1, W / 2, 0, 1},
      {Effect::SlideDown, "slideDown", 0, -H / 2, 1, 0, H / 2, 1},
      {Effect::SlideUp, "slideUp", 0, H / 2, 1, 0, -H / 2, 1},
  };
  sm().gotoScene("a");
  // Loading b here means both scenes exist before the loop, so no create line turns up in the logs
  // compared below.
  sm().loadScene("b");
  steps(1);
  std::string prev = "a";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Effect parsed;
    ASSERT_TRUE(parseEffect(c.name, parsed));
    EXPECT_EQ(parsed, c.effect);
    const std::string next = prev == "a" ? "b" : "a";
    log.clear();
    sm().gotoScene(next, c.effect, 600);
    // This step only starts the transition; its 600 ms are counted from here. At 60 steps a second
    // that is 36 steps: 18 to the middle, 17 more to about 583 ms, and one last step to the end.
    steps(1);
    EXPECT_TRUE(sm().inTransition());
    EXPECT_EQ(sm().currentName(), next);
    EXPECT_EQ(log.back(), prev + " hide will");
    steps(18);   // 300 ms after the start
    Group& nv = sm().find(next)->view();
    Group& pv = sm().find(prev)->view();
    EXPECT_NEAR(nv.x, c.nextX, 1e-6);
    EXPECT_NEAR(nv.y, c.nextY, 1e-6);
    EXPECT_NEAR(nv.alpha, c.nextAlpha, 1e-6);
    EXPECT_NEAR(pv.x, c.prevX, 1e-6);
    EXPECT_NEAR(pv.y, c.prevY, 1e-6);
    EXPECT_NEAR(pv.alpha, c.prevAlpha, 1e-6);
    steps(17);
    EXPECT_TRUE(sm().inTransition());
    steps(1);   // 600 ms
    EXPECT_FALSE(sm().inTransition());
    EXPECT_EQ(log, (std::vector<std::string>{next + " show will", prev + " hide will", prev + " hide did",
                                             next + " show did"}));
    // Compared exactly, unlike the halfway values: the end of an effect must set the resting
    // position and alpha, not leave the last interpolated ones.
    EXPECT_EQ(nv.x, 0);
    EXPECT_EQ(nv.y, 0);
    EXPECT_EQ(nv.alpha, 1);
    EXPECT_FALSE(pv.isVisible);
    EXPECT_EQ(pv.x, 0);   // the hidden view is put back for its next showing
    EXPECT_EQ(pv.alpha, 1);
    prev = next;
  }
  Effect e;
  EXPECT_FALSE(parseEffect("zoomOutIn", e));
}

TEST_F(SceneTest, LoadCreatesAheadHiddenAndRemoveDestroysAndForgets) {
  sm().gotoScene("a");
  steps(1);
  log.clear();
  sm().loadScene("b");
  // Unlike gotoScene, loadScene creates the scene during the call, with no step in between and no
  // show callbacks.
  EXPECT_EQ(log, (std::vector<std::string>{"b create"}));
  ASSERT_TRUE(sm().isLoaded("b"));
  EXPECT_FALSE(sm().find("b")->view().isVisible);
  // What the removed scene's objects owned goes with it.
  Rect* r = sm().find("b")->view().make<Rect>(1, 1);
  // The raw pointer dangles once the scene is removed, so the tracking reference is what gets
  // tested afterwards.
  Ref<Rect> ref = r;
  bool fired = false;
  // Passing r as the owner ties the timer to it. Its 10 ms are shorter than one step, so the two
  // steps run later would have fired it had it survived.
  eng->timers().after(10, [&] { fired = true; }, r);
  log.clear();
  sm().removeScene("b");
  EXPECT_EQ(log, (std::vector<std::string>{"b destroy"}));
  EXPECT_FALSE(sm().isLoaded("b"));
  EXPECT_FALSE(ref);
  steps(2);
  EXPECT_FALSE(fired);
  // Going there again builds it afresh.
  log.clear();
  sm().gotoScene("b");
  steps(1);
  EXPECT_EQ(log.front(), "b create");
}

TEST_F(SceneTest, RemoveIsSafeForUnknownAbsentAndCurrent) {
  sm().gotoScene("a");
  steps(1);
  log.clear();
  sm().removeScene("nope");
  sm().removeScene("c");   // registered, never loaded
  sm().removeScene("a");   // current: refused
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(sm().isLoaded("a"));
  EXPECT_EQ(sm().currentName(), "a");
  sm().gotoScene("nope");   // unknown: logged, ignored
  steps(1);
  EXPECT_EQ(sm().currentName(), "a");
}

TEST_F(SceneTest, RemovingTheOutgoingSceneMidTransitionWaitsForItsEnd) {
  sm().gotoScene("a");
  steps(1);
  sm().gotoScene("b", Effect::SlideLeft, 300);
  // The first step starts the slide and the second moves it, so the removal arrives mid-way. The
  // 300 ms take 18 steps, which the 20 below more than cover.
  steps(2);
  log.clear();
  sm().removeScene("a");
  EXPECT_TRUE(sm().isLoaded("a"));
  steps(20);
  EXPECT_EQ(log, (std::vector<std::string>{"a hide did", "b show did", "a destroy"}));
  EXPECT_FALSE(sm().isLoaded("a"));
}

TEST_F(SceneTest, GotoDuringATransitionFinishesItFirst) {
  sm().gotoScene("a");
  steps(1);
  sm().gotoScene("b", Effect::CrossFade, 600);
  steps(3);
  log.clear();
  sm().gotoScene("c");
  steps(1);
  // One step does all of this: the running effect is cut short and both its scenes get their
  // closing callbacks before c is even created.
  EXPECT_EQ(log, (std::vector<std::string>{"a hide did", "b show did", "c create", "c show will",
                                           "b hide will", "b hide did", "c show did"}));
  EXPECT_EQ(sm().currentName(), "c");
  // The cross-fade was cut off with a partly transparent; finishing early must still restore its
  // alpha for the next showing.
  EXPECT_EQ(sm().find("a")->view().alpha, 1);
}

// The game's own request for the current scene does nothing; a driver's
// gotoOrRebuild builds it afresh: fully left and destroyed before the new
// one is created, its view brought in by the effect over an empty stage.
TEST_F(SceneTest, GotoTheCurrentSceneIsIgnoredButGotoOrRebuildBuildsItAfresh) {
  sm().gotoScene("a");
  steps(1);
  Scene* first = sm().current();
  log.clear();
  sm().gotoScene("a");
  steps(1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(sm().current(), first);

  bool oldTimerFired = false;
  {
    // Timers started inside this scope belong to the scene's current visit without naming an
    // owner. The 50 ms would run out well within the 31 steps that follow.
    OwnerScope in(first->visit());
    eng->timers().after(50, [&] { oldTimerFired = true; });
  }
  sm().gotoOrRebuild("a", Effect::CrossFade, 300);
  steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a hide will", "a hide did", "a destroy", "a create",
                                           "a show will"}));
  ASSERT_NE(sm().current(), nullptr);
  EXPECT_EQ(sm().currentName(), "a");
  EXPECT_TRUE(sm().inTransition());
  EXPECT_LT(sm().current()->view().alpha, 0.2);   // fading in
  log.clear();
  // 30 steps are 500 ms, past the end of the 300 ms fade.
  steps(30);
  EXPECT_EQ(log, (std::vector<std::string>{"a show did"}));
  EXPECT_EQ(sm().current()->view().alpha, 1);
  EXPECT_TRUE(sm().current()->view().isVisible);
  EXPECT_FALSE(oldTimerFired);   // what the old scene started died with it

  // Another name is an ordinary change.
  log.clear();
  sm().gotoOrRebuild("b");
  steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b create", "b show will", "a hide will", "a hide did",
                                           "b show did"}));
}

TEST_F(SceneTest, VariablesReadFalseUntilSet) {
  EXPECT_FALSE(sm().getVar("from_game"));
  sm().setVar("from_game", true);
  EXPECT_TRUE(sm().getVar("from_game"));
  sm().setVar("from_game", false);
  EXPECT_FALSE(sm().getVar("from_game"));
  // Setting a variable to false keeps its entry instead of erasing it, and setting it twice does
  // not add a second one.
  EXPECT_EQ(sm().vars().size(), 1u);
}

TEST_F(SceneTest, ASceneMayAskForTheNextOneFromItsShowHandler) {
  struct Hop : Scene {
    void show(ScenePhase p) override {
      // The request is made while the manager is still applying the change to this scene, so it
      // must be queued, not carried out inside the callback.
      if (p == ScenePhase::Did) Engine::get().scenes().gotoScene("a");
    }
  };
  sm().registerScene("hop", [] { return std::make_unique<Hop>(); });
  sm().gotoScene("hop");
  steps(1);
  EXPECT_EQ(sm().currentName(), "hop");   // the new request waits for the next boundary
  steps(1);
  EXPECT_EQ(sm().currentName(), "a");
}

TEST_F(SceneTest, RemovalFromInsideALifecycleHandlerWaitsForTheHandlerToReturn) {
  // Each scene removes the other from one of its handlers and then still
  // uses its own members: that must be safe.
  struct Greedy : Scene {
    std::string victim;
    ScenePhase when;
    bool onShow;
    std::vector<std::string>* out;
    Greedy(std::string v, bool show, ScenePhase p, std::vector<std::string>* o)
        : victim(std::move(v)), when(p), onShow(show), out(o) {}
    // Reacts to just one combination of callback and phase. It reads its own members after asking
    // for the removal, which would be a use after free if a scene removing itself were destroyed
    // on the spot.
    void act(bool show, ScenePhase p) {
      if (show != onShow || p != when) return;
      Engine::get().scenes().removeScene(victim);
      out->push_back(name() + " still here, " + victim +
                     (Engine::get().scenes().isLoaded(victim) ? " loaded" : " gone"));
    }
    void show(ScenePhase p) override { act(true, p); }
    void hide(ScenePhase p) override { act(false, p); }
  };
  sm().registerScene("self", [this] { return std::make_unique<Greedy>("self", false, ScenePhase::Did, &log); });
  sm().registerScene("next", [this] { return std::make_unique<Greedy>("self", true, ScenePhase::Will, &log); });
  sm().gotoScene("self");
  steps(1);
  sm().gotoScene("next");   // self removes itself in hide(Did); next removes self in show(Will)
  steps(1);
  // Showing next comes before hiding self, hence the order. Both requests find self still loaded,
  // and asking twice does no harm: it is gone once the step ends.
  EXPECT_EQ(log, (std::vector<std::string>{"next still here, self loaded", "self still here, self loaded"}));
  EXPECT_FALSE(sm().isLoaded("self"));
  EXPECT_EQ(sm().currentName(), "next");
}

TEST_F(SceneTest, TheNextSceneMayDiscardThePreviousOneFromCreate) {
  struct Discarding : Scene {
    void create() override { Engine::get().scenes().removeScene("a"); }
  };
  sm().registerScene("d", [] { return std::make_unique<Discarding>(); });
  // Without an effect the whole change, including the delayed removal of a, fits in one step. With
  // 300 ms, a must stay until the slide ends 18 steps later.
  for (double ms : {0.0, 300.0}) {
    SCOPED_TRACE(ms);
    sm().gotoScene("a");
    steps(1);
    log.clear();
    sm().gotoScene("d", ms > 0 ? Effect::SlideDown : Effect::None, ms);
    steps(1);
    if (ms > 0) {
      EXPECT_TRUE(sm().isLoaded("a"));   // still sliding out
      steps(18);
    }
    EXPECT_FALSE(sm().isLoaded("a"));
    EXPECT_EQ(log, (std::vector<std::string>{"a hide will", "a hide did", "a destroy"}));
    sm().removeScene("d");   // not current any more after the next goto
    sm().gotoScene("a");
    steps(1);
    // Now that a is current, d can really be removed. If it stayed loaded, the second round would
    // not call its create() again and a would never be discarded.
    sm().removeScene("d");
  }
}
