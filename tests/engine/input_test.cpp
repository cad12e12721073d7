// Touch dispatch, focus, taps and keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/core_fixture.h"

using namespace qm;
using qmtest::EngineTest;

namespace {
// The fixture has an engine running before each test body. Rects made by button() append to got
// when the engine delivers a touch to them, and touch() queues one event and runs the step that
// delivers it. A test therefore acts, then compares got with the whole expected sequence, which
// checks order and absence as well as presence. Tests that need another reaction replace onTouch
// or set onTap on the rect they get back.
class InputTest : public EngineTest {
 protected:
  // The engine is started here, so a change to cfg in a test body comes too late to shape it.
  void SetUp() override {
    EngineTest::SetUp();
    start();
  }
  // A 40 x 40 rect centred at (x, y) in the root layer that logs its touches.
  Rect* button(const std::string& name, double x, double y, bool handles) {
    Rect* r = eng->stage().root().make<Rect>(40, 40);
    r->x = x;
    r->y = y;
    r->name = name;
    // The closure outlives this call, so name and handles are copied into it; got is reached
    // through the fixture.
    r->onTouch = [this, name, handles](const TouchEvent& e) {
      got.push_back(name + " " + toString(e.phase));
      return handles;
    };
    return r;
  }
  // The event has been delivered by the time this returns. Each call also moves the clock on by
  // one sixtieth of a second, which counts where timing matters.
  void touch(TouchPhase p, double x, double y, int id = 0) {
    eng->input().queueTouch(p, x, y, id);
    steps(1);
  }
  std::vector<std::string> got;
};
}  // namespace

// The rects span x 80 to 120 and 90 to 130, so a touch at 100 is on both. Neither handles it, so
// it passes on to the screen listeners, where screen2 handles it before the older screen1 is
// asked.
TEST_F(InputTest, FrontObjectFirstUntilHandledThenScreenListenersNewestFirst) {
  button("back", 100, 100, false);
  button("front", 110, 100, false);
  eng->input().addTouchListener([&](const TouchEvent& e) {
    got.push_back(std::string("screen1 ") + (e.target ? "target" : "none"));
    return false;
  });
  ListenerId s2 = eng->input().addTouchListener([&](const TouchEvent&) {
    got.push_back("screen2");
    return true;
  });
  touch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(got, (std::vector<std::string>{"front began", "back began", "screen2"}));
  got.clear();
  eng->input().removeTouchListener(s2);
  touch(TouchPhase::Moved, 300, 300);   // over nothing
  EXPECT_EQ(got, (std::vector<std::string>{"screen1 none"}));
  got.clear();
  button("stopper", 100, 100, true);   // newest is at the front and handles it
  touch(TouchPhase::Ended, 100, 100);
  EXPECT_EQ(got, (std::vector<std::string>{"stopper ended"}));
}

TEST_F(InputTest, EventsAreQueuedUntilTheNextStep) {
  button("b", 100, 100, true);
  eng->input().queueTouch(TouchPhase::Began, 100, 100);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(eng->input().pending(), 1u);
  steps(1);
  EXPECT_EQ(got.size(), 1u);
}

// What a listener queues while a delivery runs waits for the next step, is
// delivered there once, in order, and never again (the queue's storage is
// reused from step to step).
TEST_F(InputTest, EventsQueuedDuringADeliveryComeOnceAtTheNextStep) {
  Rect* b = button("b", 100, 100, true);
  b->onTouch = [&](const TouchEvent& e) {
    got.push_back(std::string(toString(e.phase)) + " " + std::to_string(int(e.x)));
    if (e.phase == TouchPhase::Began)
      for (int x : {101, 102, 103}) eng->input().queueTouch(TouchPhase::Moved, x, 100);
    // The move to 103 is the last of its batch, so the end is queued while the second step is
    // still delivering and must wait for the third.
    if (e.phase == TouchPhase::Moved && e.x == 103) eng->input().queueTouch(TouchPhase::Ended, 104, 100);
    return true;
  };
  eng->input().queueTouch(TouchPhase::Began, 100, 100);
  steps(1);
  EXPECT_EQ(got, (std::vector<std::string>{"began 100"}));
  EXPECT_EQ(eng->input().pending(), 3u);
  steps(1);
  EXPECT_EQ(got, (std::vector<std::string>{"began 100", "moved 101", "moved 102", "moved 103"}));
  // One step would deliver the end; the two extra ones show that nothing is delivered again.
  steps(3);
  EXPECT_EQ(got, (std::vector<std::string>{"began 100", "moved 101", "moved 102", "moved 103", "ended 104"}));
  EXPECT_EQ(eng->input().pending(), 0u);
}

// A screen-wide listener whose lifetime ends, or that is removed, is never
// called again and lets go of what it holds at the next step, whether or
// not anything is touched.
TEST_F(InputTest, EndedAndRemovedListenersLetGoAtTheNextStep) {
  // The use count tells how many closures are still alive: one for this variable plus one for each
  // listener that holds a copy. The value inside counts calls.
  auto held = std::make_shared<int>(0);
  const Owner life = beginOwner();
  {
    // Listeners added inside this scope belong to life and end with it; the one added after the
    // scope closes does not, and has to be removed by its id.
    OwnerScope in(life);
    eng->input().addTouchListener([held](const TouchEvent&) { return ++*held, false; });
    eng->input().addKeyListener([held](const KeyEvent&) { return ++*held, false; });
  }
  const ListenerId removed = eng->input().addTouchListener([held](const TouchEvent&) { return false; });
  steps(2);
  // This variable and three listeners make 4. Ending life drops two of them, and removing the last
  // listener leaves 1.
  EXPECT_EQ(held.use_count(), 4);
  endOwner(life);
  steps(1);
  EXPECT_EQ(held.use_count(), 2) << "listeners of an ended lifetime still held";
  eng->input().removeTouchListener(removed);
  steps(1);
  EXPECT_EQ(held.use_count(), 1) << "a removed listener still held";
  touch(TouchPhase::Began, 300, 300);
  eng->input().queueKey("back", KeyPhase::Down);
  steps(1);
  EXPECT_EQ(*held, 0);
}

// Focus is kept for each touch id: finger 2 stays with a while finger 5 goes to b as usual. The
// start position is kept too, so the move at 300 still reports xStart 100.
TEST_F(InputTest, FocusTakesEveryEventOfItsTouchWhereverItIs) {
  Rect* a = button("a", 100, 100, false);
  button("b", 300, 300, false);
  a->onTouch = [&](const TouchEvent& e) {
    got.push_back(std::string("a ") + toString(e.phase) + " " + std::to_string(int(e.xStart)));
    if (e.phase == TouchPhase::Began) eng->input().setFocus(a, e.id);
    if (e.phase == TouchPhase::Ended) eng->input().setFocus(nullptr, e.id);
    return true;
  };
  touch(TouchPhase::Began, 100, 100, 2);
  touch(TouchPhase::Moved, 300, 300, 2);   // over b, still a's
  touch(TouchPhase::Began, 300, 300, 5);   // another finger is not focused
  touch(TouchPhase::Ended, 300, 300, 2);
  touch(TouchPhase::Moved, 300, 300, 2);   // focus released: b gets it
  EXPECT_EQ(got, (std::vector<std::string>{"a began 100", "a moved 100", "b began", "a ended 100", "b moved"}));
  EXPECT_EQ(eng->input().focus(2), nullptr);
}

TEST_F(InputTest, AFocusNeverOutlivesItsTouch) {
  // The holder forgets to release the focus: the next press of the same
  // finger must still reach what is under it.
  Rect* a = button("a", 100, 100, true);
  button("b", 300, 300, true);
  a->onTouch = [&](const TouchEvent& e) {
    got.push_back(std::string("a ") + toString(e.phase));
    if (e.phase == TouchPhase::Began) eng->input().setFocus(a, e.id);
    return true;
  };
  touch(TouchPhase::Began, 100, 100);
  // The touch ends over b, yet a receives it because it still holds the focus. Only after that
  // delivery is the focus dropped.
  touch(TouchPhase::Ended, 300, 300);
  EXPECT_EQ(eng->input().focus(0), nullptr);
  touch(TouchPhase::Began, 300, 300);
  EXPECT_EQ(got, (std::vector<std::string>{"a began", "a ended", "b began"}));
}

TEST_F(InputTest, HiddenAndTransparentObjectsGetNoTouches) {
  Rect* hidden = button("hidden", 100, 100, true);
  hidden->isVisible = false;
  Rect* clear = button("clear", 100, 100, true);
  clear->alpha = 0;
  // The newest rect is in front but handles nothing, so the touch goes on to the two behind it,
  // which would log if they could be hit.
  button("under", 100, 100, false);
  touch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(got, (std::vector<std::string>{"under began"}));
}

TEST_F(InputTest, TouchOnRotatedAndScaledObjectsUsesTheirScreenBounds) {
  Rect* r = button("r", 100, 100, true);
  r->setSize(100, 10);
  r->rotation = 90;   // now 10 wide, 100 tall
  // The first point is 40 below the centre, within the turned height of 50 either way; the second
  // is 40 to the side, outside the half width of 5.
  touch(TouchPhase::Began, 100, 140);
  touch(TouchPhase::Began, 140, 100);
  EXPECT_EQ(got, (std::vector<std::string>{"r began"}));
}

TEST_F(InputTest, TapNeedsACloseQuickPairOnTheSameObject) {
  struct Case {
    const char* what;
    double x2, y2;
    int waitSteps;
    bool tapped;
  };
  const Case cases[] = {
      {"same spot", 100, 100, 1, true},
      {"small slip", 110, 110, 1, true},
      {"too far", 100, 135, 1, false},
      {"quick enough", 100, 100, 29, true},   // 483 ms
      {"too slow", 100, 100, 31, false},      // 517 ms
      {"onto another object", 126, 100, 1, false},
  };
  // The rect leaves its touches unhandled, and taps must reach it all the same.
  Rect* a = button("a", 100, 100, false);
  a->setSize(40, 80);   // tall, so a slip of 35 up or down stays on it
  // This one spans x 125 to 165, so a release at 126 is just off a, whose right edge is at 120.
  Rect* b = button("b", 145, 100, false);
  int tapsA = 0, tapsB = 0;
  a->onTap = [&](const TapEvent& t) {
    EXPECT_EQ(t.target, a);
    ++tapsA;
    return true;
  };
  b->onTap = [&](const TapEvent&) {
    ++tapsB;
    return true;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tapsA = tapsB = 0;
    eng->input().queueTouch(TouchPhase::Began, 100, 100);
    // The press is delivered in the first of these steps and the release in the step after the
    // last, so exactly waitSteps steps lie between them: 29 / 60 s is 483 ms.
    steps(c.waitSteps);
    touch(TouchPhase::Ended, c.x2, c.y2);
    EXPECT_EQ(tapsA, c.tapped ? 1 : 0);
    EXPECT_EQ(tapsB, 0);
  }
}

TEST_F(InputTest, TapListenerMayRemoveTheObjectsBehind) {
  Rect* back = button("back", 100, 100, false);
  Rect* front = button("front", 100, 100, false);
  // The reference turns empty once the object is gone, so it can be tested at the end where the
  // plain pointer could not be used.
  Ref<Rect> backRef = back;
  int backTaps = 0;
  back->onTap = [&](const TapEvent&) { return ++backTaps, true; };
  front->onTap = [&](const TapEvent&) {
    backRef->removeSelf();
    return false;   // not handled: would go on to `back`, which is gone
  };
  touch(TouchPhase::Began, 100, 100);
  touch(TouchPhase::Ended, 100, 100);
  EXPECT_EQ(backTaps, 0);
  EXPECT_FALSE(backRef);
}

TEST_F(InputTest, KeysGoToListenersUntilHandledAndVolumeKeysDefaultToTheMasterVolume) {
  std::vector<std::string> seen;
  eng->input().addKeyListener([&](const KeyEvent& k) {
    seen.push_back(k.keyName + (k.phase == KeyPhase::Down ? " down" : " up"));
    // Only "back" is handled here. The volume keys are seen but left unhandled, which lets the
    // default change the volume by 0.1 a press: 0.5 to 0.6, then two presses down to 0.4.
    return k.keyName == "back";
  });
  eng->audio().setMasterVolume(0.5);
  eng->input().queueKey("back", KeyPhase::Down);
  eng->input().queueKey("back", KeyPhase::Up);
  eng->input().queueKey("volumeUp", KeyPhase::Down);
  steps(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"back down", "back up", "volumeUp down"}));
  EXPECT_NEAR(eng->audio().masterVolume(), 0.6, 1e-9);
  eng->input().queueKey("volumeDown", KeyPhase::Down);
  eng->input().queueKey("volumeDown", KeyPhase::Down);
  steps(1);
  EXPECT_NEAR(eng->audio().masterVolume(), 0.4, 1e-9);
}

TEST(TouchPhase, NamesRoundTrip) {
  for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
    TouchPhase back;
    ASSERT_TRUE(parseTouchPhase(toString(p), back));
    EXPECT_EQ(back, p);
  }
  TouchPhase x;
  // An unknown name is refused, and x is not read afterwards because nothing promises it a value.
  EXPECT_FALSE(parseTouchPhase("pressed", x));
}
