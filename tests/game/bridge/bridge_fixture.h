// A headless game on the bridge of one level, and a pilot that drags the
// hero along the walkway the way a player's finger would.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "app/harness.h"
#include "engine/engine.h"
#include "game/main.h"
#include "game/ui/bridge/bridge.h"
#include "game/util/settings_mgr.h"

namespace play {
// Writable views of a play screen's state, for tests that set up a case
// (a facing, the counts a dying hero carries) rather than play it.
struct ScreenPeer {
  static Counts& carried(Screen& s) { return s.counts_; }
  static Drag& drag(Screen& s) { return s.drag_; }
};
}  // namespace play

namespace bridge {
// Writable views of the bridge's own state, for the same kind of test.
struct BridgePeer {
  static int& itemsCollected(BridgeScene& s) { return s.num_of_items_collected_; }
};
}  // namespace bridge

namespace bridge_test {

// Sounds register as started only when their files exist.
inline bool haveAssets() {
  std::error_code ec;
  return std::filesystem::exists(std::string(QM_SOURCE_RES) + "/sfx/die.mp3", ec);
}

inline std::string assetsDir() {
  std::error_code ec;
  if (std::filesystem::is_directory(QM_SOURCE_RES, ec)) return QM_SOURCE_RES;
  // No built assets yet: an empty directory still runs the game (every
  // missing file is logged once and drawn as nothing).
  static const std::string empty = [] {
    auto p = std::filesystem::temp_directory_path() / "qm_bridge_test_res";
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return empty;
}

inline app::RunOptions options(std::int64_t epoch = 1700000000, int pixelW = 540, int pixelH = 960) {
  app::RunOptions o;
  o.assetsDir = assetsDir();
  o.epoch = epoch;
  o.pixelW = pixelW;
  o.pixelH = pixelH;
  o.startGame = false;   // start() below, without the application-start event: no splash
  return o;
}

struct BridgeRun {
  app::Harness h;

  explicit BridgeRun(int level, std::int64_t epoch = 1700000000,
                     const std::function<void(app::Harness&)>& before = {}, int pixelW = 540,
                     int pixelH = 960)
      : h(options(epoch, pixelW, pixelH)) {
    game::start(h.engine());
    h.frames(1);
    h.set("on_deck", level);
    if (before) before(h);
    h.gotoScene("bridge");
    h.frames(2);
  }

  bridge::BridgeScene& scene() {
    auto* s = dynamic_cast<bridge::BridgeScene*>(h.engine().scenes().current());
    if (!s) throw std::runtime_error("the current scene is not the bridge");
    return *s;
  }
  qm::DisplayObject* obj(const std::string& name) { return h.object(name); }
  qm::DisplayObject& hero() { return *scene().hero(); }
  double W() { return h.engine().content().W; }
  double H() { return h.engine().content().H; }

  // Wait until the per-frame tick runs and the hero can be touched.
  void untilPlayable() { h.wait(400); }

  // Grab the hero where it stands.
  void grab() {
    auto b = hero().contentBounds();
    fingerX = 0.5 * (b.x1 + b.x2);
    fingerY = 0.5 * (b.y1 + b.y2);
    h.touch(qm::TouchPhase::Began, fingerX, fingerY);
    h.frames(1);
    held = true;
  }
  void release() {
    h.touch(qm::TouchPhase::Ended, fingerX, fingerY);
    h.frames(1);
    held = false;
  }
  // Move the held finger by (dx, dy) in one step.
  void moveFinger(double x, double y) {
    fingerX = x;
    fingerY = y;
    h.touch(qm::TouchPhase::Moved, x, y);
    frames(1);
  }
  // Steps, watching the trap door shut.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      const bool open = scene().cast()->trapDoor.open();
      h.frames(1);
      if (open && !scene().cast()->trapDoor.open()) trapClosedAt = h.engine().now();
    }
  }
  double trapClosedAt = -1e9;

  // Something deadly lies or falls close ahead of the hero.
  bool dangerAhead(double dir) {
    auto& s = scene();
    auto& cast = *s.cast();
    const double hx = hero().x;
    auto near = [&](qm::DisplayObject* o, double ahead, double behind) {
      if (!o || !o->isVisible || o->alpha <= 0) return false;
      const double d = (o->x - hx) * dir;
      return d > -behind && d < ahead;
    };
    for (int i = 0; i < 2; ++i) {
      auto* g = cast.fireballs[i].sprite();
      if (g && g->y > 0.62 * H() && near(g, 45, 25)) return true;
    }
    for (auto& sp : cast.spikes) {
      auto* g = sp.sprite();
      if (sp.used() && g && near(g, 40, 25) && (g->frame() != 1 || !sp.bodyRemoved())) return true;
    }
    for (auto& o : cast.oinkers)
      if (o.used() && near(o.sprite(), 60, 40)) return true;
    auto low = [&](qm::DisplayObject* o) { return o && std::fabs(o->y - hero().y) < 45; };
    for (auto& b : cast.bugs)
      if (b.used() && low(b.sprite()) && near(b.sprite(), 50, 30)) return true;
    if (cast.trapDoor.active()) {
      auto* g = cast.trapDoor.floor(2);
      const double left = g->x - 0.5 * g->width(), right = g->x + 0.5 * g->width();
      const double edge = dir > 0 ? left : right;
      const double d = (edge - hx) * dir;
      const bool onIt = hx > left - 12 && hx < right + 12;
      const bool safe = !cast.trapDoor.open() && h.engine().now() - trapClosedAt < 500;
      if ((d > 0 && d < 30) && !safe) return true;
      (void)onIt;
    }
    for (auto& e : cast.eagles)
      if (e.used() && low(e.sprite()) && near(e.sprite(), 60, 40)) return true;
    return false;
  }

  // Drag the hero to x, `speed` units per step, waiting while danger lies
  // ahead when `careful`. Returns false when the hero died or time ran out.
  bool dragTo(double x, bool careful = true, double speed = 3, int maxSteps = 2400) {
    if (!held) grab();
    for (int i = 0; i < maxSteps; ++i) {
      auto& s = scene();
      if (s.dead() || s.finished() || s.leaving() || s.chestWasTaken()) return !s.dead();
      const double hx = hero().x;
      if (std::fabs(hx - x) < 2) return true;
      const double dir = x > hx ? 1 : -1;
      double fx = fingerX;
      if (!careful || !dangerAhead(dir)) {
        fx = hx + dir * std::min(speed * 6, std::fabs(x - hx));
        // The finger leads the hero a little; keep its steps small.
        fx = fingerX + std::clamp(fx - fingerX, -speed, speed);
      }
      moveFinger(fx, 0.72 * H());
    }
    return false;
  }
  double fingerX = 0, fingerY = 0;
  bool held = false;
};

}  // namespace bridge_test
