// Owners: nested lifetimes, and every kind of deferred work dying with the
// lifetime it was started in; scenes' life and visit lifetimes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/core_fixture.h"

using namespace qm;
using qmtest::EngineTest;

// Checks that work deferred under an owner stops once that owner ends, first on bare owner
// handles, then on timers, tweens, listeners and tap handlers, and finally through scenes.
// OwnerScope makes an owner current for a block, and work started in that block is bound to it.
// The scene tests use the same mechanism without naming owners: what a Busy starts in create() is
// tied to the scene's life, what it starts in show() to one visit. A test must fill `setup` before
// the first go() to a scene, because the factory reads it when it makes the scene.
TEST(Owners, NestedLifetimesEndWithTheirParentAndNeverComeBack) {
  // A baseline instead of zero, so owners already alive before this test do not upset the final
  // count.
  const std::size_t before = liveOwnerCount();
  const Owner life = beginOwner();
  const Owner visit = beginOwner(life);
  const Owner inner = beginOwner(visit);
  EXPECT_TRUE(ownerAlive(life) && ownerAlive(visit) && ownerAlive(inner));
  EXPECT_TRUE(ownerWithin(inner, life));
  EXPECT_FALSE(ownerWithin(life, inner));
  EXPECT_EQ(narrowerOwner(life, inner), inner);
  EXPECT_EQ(narrowerOwner(inner, life), inner);
  EXPECT_EQ(ownerDepth(Owner{}), 0);
  // Depth counts the nesting: life is 1, visit 2, inner 3, and nobody's owner 0.
  EXPECT_EQ(ownerDepth(inner), 3);

  endOwner(visit);
  EXPECT_TRUE(ownerAlive(life));
  EXPECT_FALSE(ownerAlive(visit));
  EXPECT_FALSE(ownerAlive(inner)) << "begun inside an ended owner";
  // Its slot is reused, the old id stays dead.
  const Owner next = beginOwner(life);
  EXPECT_NE(next, visit);
  EXPECT_FALSE(ownerAlive(visit));
  EXPECT_FALSE(ownerAlive(beginOwner(visit))) << "born inside an ended owner: born ended";
  endOwner(visit);   // twice, and unknown ids: no effect
  endOwner(Owner{12345});
  endOwner(life);
  EXPECT_FALSE(ownerAlive(next));
  EXPECT_TRUE(ownerAlive(Owner{})) << "nobody's lifetime is the whole run";
  // Back to the baseline without ending each owner by hand: inner went with visit, next went with
  // life, and the one begun inside the ended visit never counted as live.
  EXPECT_EQ(liveOwnerCount(), before);
}

namespace {

class OwnedWork : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    start();
  }
};

// One kind of deferred work: `start` sets it going (under whatever owner is
// current), `poke` gives it its occasion to run, `ran` counts the runs.
struct Work {
  const char* name;
  // The callbacks keep a reference to `ran`, so the counter has to stay in scope until the owner
  // has ended.
  std::function<void(Engine&, int& ran)> start;
  // Empty for kinds that need nothing but the passing of steps.
  std::function<void(Engine&)> poke;
};

// Listeners and the tap handler return `++ran > 0`, which counts the run and yields true in one
// expression.
std::vector<Work> kinds() {
  return {
      {"timer", [](Engine& e, int& ran) { e.timers().after(10, [&ran] { ++ran; }); }, [](Engine&) {}},
      {"repeating timer", [](Engine& e, int& ran) { e.timers().every(10, 0, [&ran] { ++ran; }); },
       [](Engine&) {}},
      {"tween end", [](Engine& e, int& ran) {
         auto* r = e.stage().root().make<Rect>(10, 10);
         TweenProps p;
         p.x = 100;
         e.tweens().to(r, p, 30, 0, Easing::Linear, [&ran] { ++ran; });
       }, [](Engine&) {}},
      {"enter frame", [](Engine& e, int& ran) { e.addEnterFrame([&ran] { ++ran; }); }, [](Engine&) {}},
      {"touch listener",
       [](Engine& e, int& ran) { e.input().addTouchListener([&ran](const TouchEvent&) { return ++ran > 0; }); },
       [](Engine& e) { e.input().queueTouch(TouchPhase::Began, 5, 5); }},
      {"key listener",
       [](Engine& e, int& ran) { e.input().addKeyListener([&ran](const KeyEvent&) { return ++ran > 0; }); },
       [](Engine& e) { e.input().queueKey("a", KeyPhase::Down); }},
      {"object tap", [](Engine& e, int& ran) {
         auto* r = e.stage().root().make<Rect>(40, 40);
         r->x = r->y = 100;
         r->onTap = [&ran](const TapEvent&) { return ++ran > 0; };
       }, [](Engine& e) {
         // Press and release go into separate steps; the release is handled by the steps the test
         // takes after the poke.
         e.input().queueTouch(TouchPhase::Began, 100, 100);
         e.step();
         e.input().queueTouch(TouchPhase::Ended, 100, 100);
       }},
      {"system listener",
       [](Engine& e, int& ran) { e.addSystemListener([&ran](const std::string&) { ++ran; }); },
       [](Engine& e) { e.dispatchSystem("applicationStart"); }},
  };
}

}  // namespace

TEST_F(OwnedWork, EveryKindRunsWhileItsOwnerLivesAndNeverAfter) {
  for (const Work& k : kinds()) {
    SCOPED_TRACE(k.name);
    // The first pass lets the work run and then ends its owner; the second ends the owner before
    // the work has had any occasion to run.
    for (const bool endFirst : {false, true}) {
      int ran = 0;
      const Owner o = beginOwner();
      {
        // The scope closes before any stepping, so the work has to remember its owner itself; by
        // then the test has none current.
        OwnerScope in(o);
        k.start(*eng, ran);
      }
      if (endFirst) endOwner(o);
      k.poke(*eng);
      steps(6);
      if (endFirst) {
        EXPECT_EQ(ran, 0) << "ran after its owner had ended";
      } else {
        EXPECT_GT(ran, 0) << "never ran while its owner was alive";
        endOwner(o);
        const int before = ran;
        k.poke(*eng);
        steps(6);
        EXPECT_EQ(ran, before) << "ran again after its owner had ended";
      }
    }
  }
  // Timers and tweens of ended owners are dropped, not just silenced: a repeating timer that was
  // merely muted would still be counted here.
  EXPECT_EQ(eng->timers().count(), 0u);
  EXPECT_EQ(eng->tweens().count(), 0u);
}

TEST_F(OwnedWork, CallbacksRunUnderTheirOwnerSoWhatTheyStartDiesWithIt) {
  const Owner o = beginOwner();
  int chained = 0;
  // Starts as nobody's owner, so matching `o` later proves both that the callback ran and that `o`
  // was current in it.
  Owner seen{};
  {
    OwnerScope in(o);
    auto* r = eng->stage().root().make<Rect>(10, 10);
    TweenProps p;
    p.alpha = 0;
    eng->tweens().to(r, p, 20, 0, Easing::Linear, [&] {
      seen = currentOwner();
      // Started by a callback, unaware of any owner: still bound to `o`.
      eng->timers().every(10, 0, [&chained] { ++chained; });
    });
  }
  EXPECT_EQ(currentOwner(), Owner{}) << "a scope closes with its block";
  steps(6);
  EXPECT_EQ(seen, o);
  EXPECT_GT(chained, 0);
  endOwner(o);
  const int before = chained;
  steps(6);
  EXPECT_EQ(chained, before);
}

// handlerOwner looks at the object and the groups above it: it fails if an owner there has ended,
// and otherwise hands back the narrowest one.
TEST_F(OwnedWork, ObjectHandlersNeedEveryOwnerOnTheirPathAlive) {
  const Owner outer = beginOwner();
  const Owner inner = beginOwner(outer);
  Group* g = eng->stage().root().make<Group>();
  g->owner = outer;
  Rect* r = g->make<Rect>(10, 10);
  r->owner = inner;
  Owner out;
  ASSERT_TRUE(handlerOwner(*r, out));
  EXPECT_EQ(out, inner) << "the narrowest owner on the path";
  r->owner = Owner{};
  ASSERT_TRUE(handlerOwner(*r, out));
  EXPECT_EQ(out, outer) << "an unowned object takes its group's";
  r->owner = inner;
  // Ends both owners on the path, since inner was begun inside outer.
  endOwner(outer);
  EXPECT_FALSE(handlerOwner(*r, out));
}

// ---- Scenes ---------------------------------------------------------------------

namespace {

// A global lets the scenes' timer and frame callbacks count without capturing anything; SetUp
// resets it for each test.
int g_fired = 0;

// A scene that starts work in each handler, counting what fires.
class Busy : public Scene {
 public:
  std::function<void(Busy&)> onCreate, onShowDid, onHideWill;
  void create() override {
    if (onCreate) onCreate(*this);
  }
  void show(ScenePhase p) override {
    // Only the Did phase counts, so this work starts once the scene is fully shown.
    if (p == ScenePhase::Did && onShowDid) onShowDid(*this);
  }
  void hide(ScenePhase p) override {
    if (p == ScenePhase::Will && onHideWill) onHideWill(*this);
  }
};

class SceneLifetimes : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    start();
    g_fired = 0;
    // The factory keeps `n` by value after the loop is over; that works because it points at a
    // string literal, which lives for the whole run.
    for (const char* n : {"a", "b"})
      eng->scenes().registerScene(n, [this, n] {
        auto s = std::make_unique<Busy>();
        made[n] = s.get();
        // Indexing adds an empty function for a scene without a setup; it tests false, and that
        // scene stays plain.
        if (setup[n]) setup[n](*s);
        return s;
      });
  }
  // The one step lets the requested change take effect before the test goes on.
  void go(const char* n, Effect e = Effect::None, double ms = 0) {
    eng->scenes().gotoScene(n, e, ms);
    steps(1);
  }
  std::map<std::string, std::function<void(Busy&)>> setup;
  std::map<std::string, Busy*> made;
};

}  // namespace

TEST_F(SceneLifetimes, WorkOfAVisitStopsWhenTheSceneStartsToLeave) {
  setup["a"] = [](Busy& s) {
    s.onShowDid = [](Busy&) {
      Engine::get().timers().after(100, [] { ++g_fired; });
      Engine::get().addEnterFrame([] { ++g_fired; });
    };
  };
  go("a");
  go("b", Effect::CrossFade, 500);   // leaving under a long transition
  // Sampled after the step inside go("b"), so frames counted during a's visit are allowed and only
  // later ones fail the test.
  const int atLeave = g_fired;
  steps(60);
  EXPECT_EQ(g_fired, atLeave) << "a's timer or listener ran after a began to hide";
  go("a");   // a fresh visit starts its own work again
  steps(10);
  EXPECT_GT(g_fired, atLeave);
}

TEST_F(SceneLifetimes, WorkOfCreateLivesUntilTheSceneIsRemoved) {
  setup["a"] = [](Busy& s) {
    s.onCreate = [](Busy&) { Engine::get().timers().every(100, 0, [] { ++g_fired; }); };
  };
  go("a");
  go("b");
  steps(12);
  EXPECT_GT(g_fired, 0) << "work started in create() belongs to the scene's life, not a visit";
  // Leaving ended only the visit; removing the scene ends its life, and the repeating timer with
  // it.
  eng->scenes().removeScene("a");
  const int atRemove = g_fired;
  steps(30);
  EXPECT_EQ(g_fired, atRemove);
}

TEST_F(SceneLifetimes, AnOutgoingAnimationRunsThroughTheTransitionAndNoLonger) {
  Rect* fader = nullptr;
  setup["a"] = [&fader](Busy& s) {
    s.onCreate = [&fader](Busy& me) { fader = me.view().make<Rect>(10, 10); };
    // Started as the scene begins to leave, when work of the visit already stops, yet this tween
    // has to survive until the transition ends.
    s.onHideWill = [&fader](Busy&) {
      TweenProps p;
      p.alpha = 0;
      Engine::get().tweens().to(fader, p, 2000);   // longer than the transition
    };
  };
  go("a");
  go("b", Effect::SlideLeft, 300);
  steps(6);
  const double mid = fader->alpha;
  EXPECT_LT(mid, 1.0) << "the leaving animation runs during the transition";
  steps(30);   // the transition is over: a is hidden, its tween gone
  // The tween asked for 2000 ms against a 300 ms transition, so an empty list means it was cut
  // off, not that it finished.
  EXPECT_EQ(eng->tweens().count(), 0u);
  const double after = fader->alpha;
  steps(10);
  // The alpha stays where the cut left it.
  EXPECT_EQ(fader->alpha, after);
}

TEST_F(SceneLifetimes, ADeferredChangeOfSceneCountsOnlyFromTheCurrentVisit) {
  // a: its create() sets a repeating step going that asks for "b" — a step of
  // a's life, not of a visit, so it may not change the scene.
  setup["a"] = [](Busy& s) {
    s.onCreate = [](Busy&) {
      Engine::get().timers().after(50, [] { Engine::get().scenes().gotoScene("b"); });
    };
    s.onShowDid = [](Busy&) {
      Engine::get().timers().after(200, [] { Engine::get().scenes().gotoScene("b"); });
    };
  };
  go("a");
  // Far enough for the 50 ms timer of a's life to fire, but short of the 200 ms timer of its
  // visit.
  steps(6);
  EXPECT_EQ(eng->scenes().currentName(), "a") << "a step of a's life changed the scene";
  const auto events = takeEvents();
  bool logged = false;
  for (const auto& l : events.console) logged = logged || l.find("after it was left") != std::string::npos;
  EXPECT_TRUE(logged) << "the refused change is logged";
  steps(10);
  EXPECT_EQ(eng->scenes().currentName(), "b") << "a step of a's visit may";
  // Requests from nobody's lifetime (the harness) always count.
  go("a");
  EXPECT_EQ(eng->scenes().currentName(), "a");
}

TEST_F(SceneLifetimes, TapsOnALeavingSceneReachNothing) {
  setup["a"] = [](Busy& s) {
    // Made in create(), the button belongs to the scene's life, which outlasts the visit; the
    // second tap therefore shows that leaving alone puts it out of reach.
    s.onCreate = [](Busy& me) {
      auto* button = me.view().make<Rect>(200, 200);
      button->x = button->y = 100;
      button->onTap = [](const TapEvent&) {
        // Counting through a timer also checks that work started by the handler is allowed to run,
        // not just that the handler was called.
        Engine::get().timers().after(10, [] { ++g_fired; });
        return true;
      };
    };
  };
  go("a");
  auto tap = [this] {
    eng->input().queueTouch(TouchPhase::Began, 100, 100);
    steps(1);
    eng->input().queueTouch(TouchPhase::Ended, 100, 100);
    // Leaves time for the release to be handled and for the 10 ms timer it starts.
    steps(3);
  };
  tap();
  EXPECT_EQ(g_fired, 1) << "a tap on a shown scene's button, made in create(), counts";
  go("b", Effect::CrossFade, 1000);
  tap();
  // Extra steps, so that a late count from the second tap would still show.
  steps(10);
  EXPECT_EQ(g_fired, 1) << "the button of a scene on its way out answered a tap";
}
