// What the per-frame tick holds or clamps is what the player sees and what
// the next physics step starts from: the physics step runs before the tick,
// so nothing the step does can move a held hero, a held fireball or a
// clamped coordinate again before the frame is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/bridge/bridge_fixture.h"
#include "tests/game/cave/cave_fixture.h"

namespace {

constexpr double kStepMs = 1000.0 / 60.0;

std::string sizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// ---------------------------------------------------------------------------
// Cave: the waiting pose and the bounds of a held hero

struct CaveSize {
  int level, pixelW, pixelH;
};

// The entry door overlaps rock 4 at some screen shapes; the waiting hero is
// held at (door x, door y + 5), unrotated, every frame all the same. (On a
// screen taller than 2:3 the door stands so high that the floor's upper
// bound, 0.46 H, which the tick applies after the door hold, lies a little
// below door y + 5, and the bound wins.)
TEST(TickHolds, CaveWaitingHeroStandsExactlyInTheEntryDoor) {
  const CaveSize cases[] = {{1, 320, 480}, {2, 320, 480}, {1, 540, 960}, {2, 540, 960}};
  for (const CaveSize& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " at " + sizeName(c.pixelW, c.pixelH));
    cave_test::CaveRun r(c.level, nlohmann::json::object(), 200, 1700000000, c.pixelW, c.pixelH);
    ASSERT_TRUE(r.scene().waiting());
    auto* door = r.obj("gfx_door_2");
    auto* hero = r.hero();
    ASSERT_TRUE(door && hero);
    for (int f = 0; f < 90; ++f) {
      r.h->frames(1);
      ASSERT_NEAR(hero->x, door->x, 1e-9) << "frame " << f;
      ASSERT_NEAR(hero->y, std::max(door->y + 5, 0.46 * r.H()), 1e-9) << "frame " << f;
      ASSERT_EQ(hero->rotation, 0) << "frame " << f;
      ASSERT_NEAR(std::fabs(hero->xScale), 0.16, 1e-9);
    }
  }
}

// While the finger pulls beyond a bound or a ceiling, every frame shows the
// hero on it, not one physics step past it.
TEST(TickHolds, CaveHeldHeroIsDrawnOnTheBoundItIsPulledAcross) {
  struct Case {
    const char* what;
    int level;
    double fx, fy;       // finger, fractions of W and H
    bool clampX, clampY;
    double wantX, wantY;  // the bound, fractions
  };
  const Case cases[] = {
      {"left edge", 7, -0.2, 0.75, true, false, 0.03, 0},
      {"right edge", 7, 1.2, 0.75, true, false, 0.97, 0},
      {"floor", 7, 0.6, 1.2, false, true, 0, 0.93},
      {"general ceiling", 7, 0.65, 0.1, false, true, 0, 0.46},
      {"exit-door band", 7, 0.1, 0.3, false, true, 0, 0.57},
      {"mirrored left edge", 14, -0.2, 0.75, true, false, 0.03, 0},
      {"mirrored exit-door band", 14, 0.9, 0.3, false, true, 0, 0.57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(c.level));
    cave_test::CaveRun r(c.level);
    r.grab();
    r.walkTo(std::clamp(c.fx, 0.1, 0.9) * r.W(), std::clamp(c.fy, 0.6, 0.9) * r.H(), 0);
    r.slideTo(c.fx * r.W(), c.fy * r.H(), 6, 0);
    auto* hero = r.hero();
    for (int f = 0; f < 30; ++f) {
      r.moveFinger(c.fx * r.W(), c.fy * r.H());
      if (c.clampX) { ASSERT_NEAR(hero->x, c.wantX * r.W(), 1e-6) << "frame " << f; }
      if (c.clampY) { ASSERT_NEAR(hero->y, c.wantY * r.H(), 1e-6) << "frame " << f; }
    }
    EXPECT_FALSE(r.dead());
  }
}

// ---------------------------------------------------------------------------
// Bridge: the waiting pose after a retry, fireball rotation, the trap-door
// fall and the spike masks

// After a retry the coins are placed anew, and one may lie against the hero
// in the entry door; the door holds the hero all the same.
TEST(TickHolds, BridgeWaitingHeroAfterARetryStandsInTheDoor) {
  const CaveSize cases[] = {{3, 320, 480}, {3, 540, 960}, {2, 320, 480}};
  for (const CaveSize& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " at " + sizeName(c.pixelW, c.pixelH));
    bridge_test::BridgeRun r(c.level, 1700000000, {}, c.pixelW, c.pixelH);
    auto& s = r.scene();
    s.cast()->fireballs.setCount(0);
    r.untilPlayable();
    s.die();
    r.h.wait(1100);
    r.h.tap(0.5 * r.W(), 0.5 * r.H());
    ASSERT_FALSE(s.dead());
    ASSERT_TRUE(s.waiting());
    for (int f = 0; f < 90; ++f) {
      r.h.frames(1);
      ASSERT_NEAR(r.hero().x, s.entryDoorX(), 1e-9) << "frame " << f;
      ASSERT_NEAR(r.hero().y, 0.685 * r.H(), 1e-9) << "frame " << f;
      ASSERT_EQ(r.hero().rotation, 0) << "frame " << f;
    }
  }
}

// Fireball 2 of these levels lands on the hero waiting in the entry door;
// lying against it, the fireball is still drawn unrotated every frame.
TEST(TickHolds, FireballsAreDrawnUnrotatedWhileTheyTouchTheHero) {
  for (const int level : {2, 6, 10}) {
    SCOPED_TRACE("level " + std::to_string(level));
    bridge_test::BridgeRun r(level);
    auto& s = r.scene();
    bool touched = false;
    for (int f = 0; f < 8 * 60; ++f) {
      r.h.frames(1);
      for (int i = 0; i < 2; ++i) {
        auto* g = s.cast()->fireballs[i].sprite();
        if (!g) continue;
        ASSERT_EQ(g->rotation, 0) << "t " << r.h.engine().now();
        const auto a = g->contentBounds(), b = r.hero().contentBounds();
        if (a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2) touched = true;
      }
    }
    EXPECT_TRUE(s.waiting()) << "the hero was never touched";
    EXPECT_TRUE(touched) << "no fireball came to lie against the hero";
  }
}

// The open trap door holds the hero's fall at 300 units per second: every
// frame it is drawn 5 units lower, until it has fallen below 0.9 H.
TEST(TickHolds, TrapDoorDropsTheHeroAtThreeHundredUnitsPerSecond) {
  for (const int level : {3, 2}) {
    SCOPED_TRACE("level " + std::to_string(level));
    bridge_test::BridgeRun r(level);
    auto& s = r.scene();
    s.cast()->fireballs.setCount(0);
    r.untilPlayable();
    r.grab();
    r.moveFinger(r.fingerX + 1, r.fingerY);
    for (int i = 0; i < 400 && !s.cast()->trapDoor.open(); ++i) r.h.frames(1);
    ASSERT_TRUE(s.cast()->trapDoor.open()) << "the trap door never opened";
    auto* g = s.cast()->trapDoor.floor(2);
    r.hero().x = g->x;   // over the open trap section, the finger with it
    r.moveFinger(g->x, r.fingerY);
    r.h.frames(1);       // the tick has let go of the hero and the fall has begun
    ASSERT_FALSE(s.drag().held());
    int frames = 0;
    double y = r.hero().y;
    while (!s.dead() && frames < 120) {
      r.h.frames(1);
      if (s.dead()) break;
      ASSERT_NEAR(r.hero().y - y, 300.0 / 60.0, 1e-3) << "frame " << frames;
      y = r.hero().y;
      ++frames;
    }
    EXPECT_TRUE(s.dead()) << "fell below 0.9 H and died";
    EXPECT_GT(frames, 3);
  }
}

// A spike mask gets or loses its body at the first step 10 ms after its
// spike's entry changes, whether the change came from the spike's timer (it
// shoots out) or from its animation (it sinks back).
TEST(TickHolds, SpikeMasksSwitchOneStepAfterTheirSpikeChanges) {
  for (const int level : {6, 11}) {
    SCOPED_TRACE("level " + std::to_string(level));
    bridge_test::BridgeRun r(level);
    auto& s = r.scene();
    s.cast()->fireballs.setCount(0);
    r.untilPlayable();
    ASSERT_EQ(s.cast()->ctx.row.num_spikes_on_bridge, 3);
    struct Seen {
      bool out = false, body = false;
      double changedAt = -1;
    };
    Seen seen[3];
    for (int i = 0; i < 3; ++i) {
      seen[i].out = s.cast()->spikes[i].sprite()->frame() != 1;
      seen[i].body = s.cast()->spikes[i].mask()->body() != nullptr;
    }
    int switches = 0;
    for (int f = 0; f < 6 * 60; ++f) {
      r.h.frames(1);
      const double now = r.h.engine().now();
      for (int i = 0; i < 3; ++i) {
        const bool out = s.cast()->spikes[i].sprite()->frame() != 1;
        const bool body = s.cast()->spikes[i].mask()->body() != nullptr;
        if (out != seen[i].out) {
          seen[i].out = out;
          seen[i].changedAt = now;
        }
        if (body != seen[i].body) {
          seen[i].body = body;
          EXPECT_EQ(body, out) << "spike " << i + 1 << " at " << now;
          EXPECT_NEAR(now - seen[i].changedAt, kStepMs, 1e-6) << "spike " << i + 1 << " at " << now;
          ++switches;
        }
      }
    }
    EXPECT_GE(switches, 6) << "every spike came out and sank back at least once";
  }
}

}  // namespace
