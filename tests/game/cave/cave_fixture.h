// A headless game run that enters the cave of a level directly and moves
// the hero with real touch events.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/harness.h"
#include "engine/log.h"
#include "game/main.h"
#include "game/ui/cave/cave_scene.h"
#include "game/util/settings_mgr.h"

namespace cave_test {

using qm::TouchPhase;

// Sounds are recorded only when they really start, which needs the sound
// files of the runtime assets.
inline bool have_sounds() { return std::filesystem::exists(QM_SOURCE_RES "/sfx/touch.mp3"); }

class CaveRun {
 public:
  // Enters the cave of `level` with the given settings already stored, and
  // runs until the first item has been placed (700 ms).
  explicit CaveRun(int level, const nlohmann::json& settings = nlohmann::json::object(),
                   double settleMs = 700, std::int64_t epoch = 1700000000, int pixelW = 540,
                   int pixelH = 960) {
    app::RunOptions o;
    o.epoch = epoch;
    o.pixelW = pixelW;
    o.pixelH = pixelH;
    o.startGame = false;   // start() without the application-start event: no splash
    own = std::make_unique<app::Harness>(o);
    h = own.get();
    game::start(own->engine());
    qm::setConsoleEcho(false);
    h->frames(1);
    h->set("on_deck", level);
    for (auto it = settings.begin(); it != settings.end(); ++it) h->set(it.key(), it.value());
    h->gotoScene("cave");
    h->frames(1);
    qm::takeEvents();
    h->wait(settleMs);
  }
  // Plays on in a run that has just entered the cave some other way.
  explicit CaveRun(app::Harness& running) : h(&running) {}

  cave::CaveScene& scene() {
    auto* s = dynamic_cast<cave::CaveScene*>(h->engine().scenes().find("cave"));
    EXPECT_NE(s, nullptr);
    return *s;
  }
  qm::DisplayObject* obj(const std::string& name) { return h->object(name); }
  qm::Sprite* sprite(const std::string& name) { return dynamic_cast<qm::Sprite*>(h->object(name)); }
  qm::DisplayObject* hero() { return obj("gfx_player_run"); }
  double W() const { return h->engine().content().W; }
  double H() const { return h->engine().content().H; }

  // Touch the hero where it stands.
  void grab() {
    fingerX = hero()->x;
    fingerY = hero()->y;
    h->touch(TouchPhase::Began, fingerX, fingerY);
    h->frames(1);
  }
  void moveFinger(double x, double y) {
    fingerX = x;
    fingerY = y;
    h->touch(TouchPhase::Moved, x, y);
    h->frames(1);
  }
  void release() {
    h->touch(TouchPhase::Ended, fingerX, fingerY);
    h->frames(1);
  }
  // Slide the finger to (x, y) at `speed` units per frame, then hold it
  // there for `hold` frames.
  void slideTo(double x, double y, double speed = 6, int hold = 20) {
    for (int i = 0; i < 400; ++i) {
      const double dx = x - fingerX, dy = y - fingerY, d = std::hypot(dx, dy);
      if (d <= speed) break;
      moveFinger(fingerX + dx / d * speed, fingerY + dy / d * speed);
    }
    for (int i = 0; i < hold; ++i) moveFinger(x, y);
  }
  // Out of the door and down onto the open floor, then to (x, y), by way
  // of the middle of the floor so that no rock is in the way.
  void walkTo(double x, double y, int hold = 20) {
    slideTo(fingerX, 0.72 * H(), 6, 0);
    slideTo(x, 0.72 * H(), 6, 0);
    slideTo(x, y, 6, hold);
  }
  // Move the finger onto a moving point every frame until `done` or `frames`.
  bool chase(const std::function<qm::Vec2()>& target, const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      const qm::Vec2 t = target();
      const double dx = t.x - fingerX, dy = t.y - fingerY, d = std::hypot(dx, dy);
      const double step = std::min(d, 8.0);
      if (d > 0) moveFinger(fingerX + dx / d * step, fingerY + dy / d * step);
      else moveFinger(fingerX, fingerY);
    }
    return done();
  }
  // Collect the item on the floor; false if none appears or it is not taken.
  // The hero waits on the safe row under the ceiling (above the floor
  // creatures' reach) until no creature named in `avoid` is near the item's
  // column, then dives for it and comes back up.
  bool collectCurrentItem() {
    cave::CaveScene& s = scene();
    const int before = s.pickupCounter();
    for (int i = 0; i < 120 && !currentItem(); ++i) h->frames(1);
    const cave::Item* it = currentItem();
    if (!it) return false;
    const double x = it->originX, y = it->originY;
    const double safeY = safeRowY(x);
    slideTo(fingerX, safeY, 6, 0);
    slideTo(x, safeY, 6, 0);
    for (int i = 0; i < 600 && !columnClear(x); ++i) moveFinger(x, safeY);
    const bool ok =
        chase([x, y] { return qm::Vec2{x, y}; }, [&] { return s.pickupCounter() > before || s.dead(); }, 400) &&
        !s.dead();
    if (ok) slideTo(fingerX, safeY, 8, 0);
    return ok;
  }
  // A row under the ceiling at x, clear of the rocks above it and out of
  // the floor creatures' reach.
  double safeRowY(double x) {
    const double y = cave::apply_ceiling(scene().mirrored() ? W() - x : x, 0.52 * H(), W(), H());
    return y + 2;
  }
  // No creature to avoid within reach of the column at x for the next dive.
  bool columnClear(double x) {
    for (const std::string& name : avoid) {
      qm::DisplayObject* o = obj(name);
      if (!o || !o->isVisible) continue;
      const double dx = o->x - x;
      double& prev = lastSeen[name];
      const double vx = o->x - prev;
      prev = o->x;
      if (std::fabs(dx) < 200 && !(std::fabs(dx) > 60 && dx * vx > 0)) return false;
    }
    return true;
  }
  const cave::Item* currentItem() {
    cave::CaveScene& s = scene();
    for (int k = 0; k < cave::kItemKinds; ++k) {
      const cave::Item& it = s.item(static_cast<cave::ItemKind>(k));
      if (it.hasHome) return &it;
    }
    return nullptr;
  }
  bool dead() { return scene().dead(); }
  // Every item up to the key, then into the open exit door. False when the
  // hero dies or an item is not taken on the way.
  bool finishLevel() {
    cave::CaveScene& s = scene();
    if (s.waiting()) grab();
    while (s.pickupCounter() < s.pickupTarget()) {
      if (!collectCurrentItem() || s.dead()) return false;
    }
    h->wait(50);
    return enterExitDoor();
  }
  bool enterExitDoor() {
    cave::CaveScene& s = scene();
    auto* door = obj("gfx_door_1");
    slideTo(fingerX, 0.57 * H() + 2, 6, 0);
    slideTo(door->x, 0.57 * H() + 2, 6, 0);
    return chase([door] { return qm::Vec2{door->x, door->y}; }, [&] { return s.finished() || s.dead(); }, 200) &&
           s.finished();
  }
  // Touch the popup once it has grown, and let the retry finish.
  void retryAfterDeath() {
    h->wait(1000);
    h->touch(TouchPhase::Began, 0.5 * W(), 0.5 * H());
    h->frames(1);
    h->touch(TouchPhase::Ended, 0.5 * W(), 0.5 * H());
    h->frames(1);
    h->wait(400);
  }
  // What happened since the last call (sounds, console lines, ...).
  qm::EventRecord events() { return qm::takeEvents(); }
  static bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  static int countOf(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
  }

  std::unique_ptr<app::Harness> own;
  app::Harness* h = nullptr;
  double fingerX = 0, fingerY = 0;
  std::vector<std::string> avoid = {"gfx_spider", "gfx_knight_1"};
  std::map<std::string, double> lastSeen;
};

}  // namespace cave_test
