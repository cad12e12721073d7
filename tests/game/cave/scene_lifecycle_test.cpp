// Leaving a screen at awkward moments: nothing it set going may run once it
// has gone (a placement or retry timer, a delayed change of scene), and the
// run ends on the screen last asked for. Run under the sanitizer build too,
// where a step of a hidden screen touching its emptied objects is caught.
#include "tests/game/cave/cave_fixture.h"

namespace cave_test {
namespace {

// The hero dies to the spider of level 1 and the popup is touched: the
// retry's 150 ms steps are pending.
void die_and_touch_popup(CaveRun& r) {
  auto* sp = r.obj("gfx_spider");
  ASSERT_NE(sp, nullptr);
  r.grab();
  r.avoid.clear();
  r.slideTo(r.fingerX, 0.6 * r.H(), 6, 0);
  ASSERT_TRUE(r.chase([&] { return qm::Vec2{std::clamp(sp->x, 10.0, r.W() - 10), sp->y}; },
                      [&] { return r.dead(); }, 60 * 30));
  r.release();
  r.h->wait(1000);
  r.h->touch(TouchPhase::Began, 0.5 * r.W(), 0.5 * r.H());
  r.h->frames(1);
  r.h->touch(TouchPhase::Ended, 0.5 * r.W(), 0.5 * r.H());
}

struct Case {
  const char* name;
  // From a cave just entered (nothing placed yet) to the moment of leaving.
  std::function<void(CaveRun&)> before;
  int framesBeforeLeaving;
  const char* leaveTo;
};

TEST(SceneLifecycle, LeavingTheCaveAtAnyMomentLeavesNothingRunning) {
  const Case cases[] = {
      {"at once to the menu", {}, 0, "menu"},
      {"after 6 frames to the menu", {}, 6, "menu"},
      {"after 30 frames to the menu", {}, 30, "menu"},
      {"at once to the picker", {}, 0, "picker"},
      {"after 6 frames to the picker", {}, 6, "picker"},
      {"after 30 frames to the picker", {}, 30, "picker"},
      {"3 frames into a retry to the menu", [](CaveRun& r) { r.h->wait(700); die_and_touch_popup(r); }, 3,
       "menu"},
      {"3 frames into a retry to the picker", [](CaveRun& r) { r.h->wait(700); die_and_touch_popup(r); }, 3,
       "picker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaveRun r(1, {}, 0);   // in the cave, its 100 ms and 500 ms steps ahead
    if (c.before) c.before(r);
    if (::testing::Test::HasFatalFailure()) return;
    r.h->frames(c.framesBeforeLeaving);
    r.h->gotoScene(c.leaveTo);
    r.h->wait(2000);   // every step the cave had pending is long due
    const auto s = r.h->state();
    EXPECT_EQ(s["scene"], c.leaveTo);
    // Nothing of the cave is left behind in the shared physics world.
    EXPECT_EQ(r.h->engine().physics().bodyCount(), 0u);
    // And the cave comes back whole.
    r.h->gotoScene("cave");
    r.h->wait(1000);
    EXPECT_EQ(r.h->state()["scene"], "cave");
    EXPECT_NE(r.currentItem(), nullptr) << "the cave placed its first item again";
  }
}

// A delayed change of scene belongs to the screen (and the visit) that asked
// for it: a newer change made meanwhile stands.
TEST(SceneLifecycle, ADelayedChangeOfSceneDiesWithTheScreenThatAskedForIt) {
  struct Flow {
    const char* name;
    const char* from;
    const char* button;   // starts a press animation and a delayed change
  };
  const Flow flows[] = {
      {"menu info, then the cave", "menu", "info_button"},
      {"menu play, then the cave", "menu", "play_button"},
      {"picker close, then the cave", "picker", "close_button"},
  };
  for (const Flow& f : flows) {
    SCOPED_TRACE(f.name);
    CaveRun r(1, {}, 0);
    r.h->gotoScene(f.from);
    r.h->wait(1000);   // its entrance is over and it takes taps
    ASSERT_EQ(r.h->state()["scene"], f.from);
    ASSERT_TRUE(r.h->tapObject(f.button));
    r.h->gotoScene("cave");
    r.h->wait(2500);
    const auto s = r.h->state();
    EXPECT_EQ(s["scene"], "cave") << "the delayed change overtook the newer one";
    EXPECT_EQ(s["flags"]["dead"], false);
    EXPECT_NE(r.currentItem(), nullptr);
  }
}

// What the platform shows on a screen's behalf (the share notice) is not the
// screen's: it still goes away on time when that screen is left at once.
TEST(SceneLifecycle, ANoticeAskedForByAScreenOutlivesIt) {
  CaveRun r(1, {}, 0);
  r.h->gotoScene("menu");
  r.h->wait(1000);
  ASSERT_TRUE(r.h->tapObject("share_button"));
  r.h->wait(400);   // the press animation, then the notice
  ASSERT_TRUE(r.h->state()["objects"].contains("notice"));
  r.h->gotoScene("cave");
  r.h->wait(4000);
  EXPECT_FALSE(r.h->state()["objects"].contains("notice"));
}

}  // namespace
}  // namespace cave_test
