// The play-screen base's listeners: they end with the visit without any
// teardown by hand, a stop drops only the listener (what it started belongs
// to the visit and goes on), and a screen shown again listens again.
#include <gtest/gtest.h>

#include <memory>

#include "app/harness.h"
#include "game/ui/play/screen.h"

namespace {

// A bare play screen that counts what its tick and screen-wide touch see.
class Probe : public play::Screen {
 public:
  explicit Probe(qm::Engine& e) : Screen(e, Kind::Cave) {}
  void showWill() override {}
  void showDid() override {
    listenFrame(tick_, [this] { ++frames; });
    listen();
  }
  void hideWill() override {}
  void hideDid() override {}
  void listen() {
    listenTouch(popupTouch_, [this](const qm::TouchEvent& e) {
      if (e.phase != qm::TouchPhase::Began) return true;
      ++touches;
      if (stopInside) {
        popupTouch_.end();
        later(50, [this] { ++afterStop; });
      }
      return true;
    });
  }
  bool ticking() const { return tick_.active(); }
  bool touching() const { return popupTouch_.active(); }
  void retry() override {}
  void stopPlay() override {}

  int frames = 0, touches = 0, afterStop = 0;
  bool stopInside = false;
};

struct ProbeRun {
  app::Harness h{[] {
    app::RunOptions o;
    o.startGame = false;
    return o;
  }()};
  ProbeRun() {
    auto& e = h.engine();
    e.scenes().registerScene("probe", [&e] { return std::make_unique<Probe>(e); });
    e.scenes().registerScene("elsewhere", [] { return std::make_unique<qm::Scene>(); });
    h.gotoScene("probe");
    h.frames(2);
  }
  Probe& probe() { return *dynamic_cast<Probe*>(h.engine().scenes().find("probe")); }
  void press() {
    h.touch(qm::TouchPhase::Began, 10, 10);
    h.frames(1);
    h.touch(qm::TouchPhase::Ended, 10, 10);
    h.frames(1);
  }
};

TEST(PlayScreen, ListenersEndWithTheVisit) {
  ProbeRun r;
  Probe& p = r.probe();
  r.press();
  ASSERT_EQ(p.touches, 1);
  ASSERT_GT(p.frames, 0);
  ASSERT_TRUE(p.ticking() && p.touching());

  r.h.gotoScene("elsewhere");
  r.h.frames(2);
  ASSERT_EQ(r.h.engine().scenes().currentName(), "elsewhere");
  EXPECT_FALSE(p.ticking()) << "the tick ended with the visit";
  EXPECT_FALSE(p.touching()) << "the touch ended with the visit";
  const int frames = p.frames;
  r.press();
  r.h.frames(5);
  EXPECT_EQ(p.frames, frames);
  EXPECT_EQ(p.touches, 1);

  // Shown again, the screen listens again: an ended subscription never reads
  // as one still running.
  r.h.gotoScene("probe");
  r.h.frames(2);
  EXPECT_TRUE(p.ticking() && p.touching());
  r.press();
  EXPECT_EQ(p.touches, 2);
  EXPECT_GT(p.frames, frames);
}

TEST(PlayScreen, AStopFromInsideKeepsWhatTheListenerStarted) {
  ProbeRun r;
  Probe& p = r.probe();
  p.stopInside = true;
  r.press();
  EXPECT_EQ(p.touches, 1);
  EXPECT_FALSE(p.touching());
  r.press();
  EXPECT_EQ(p.touches, 1) << "a stopped listener hears nothing";
  r.h.wait(100);
  EXPECT_EQ(p.afterStop, 1) << "the timer started by the listener belongs to the visit";

  // Started again in the same visit, it hears the next touch.
  p.stopInside = false;
  p.listen();
  r.press();
  EXPECT_EQ(p.touches, 2);
}

}  // namespace
