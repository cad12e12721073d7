#include "game/ui/play/screen.h"

#include <utility>

#include "game/ui/play/rules.h"
#include "game/util/progress.h"

namespace play {

Screen::Screen(qm::Engine& engine, Kind kind) : drag_(engine), engine_(engine), kind_(kind) {}

void Screen::show(qm::ScenePhase phase) {
  if (phase == qm::ScenePhase::Will)
    showWill();
  else
    showDid();
}

void Screen::hide(qm::ScenePhase phase) {
  if (phase == qm::ScenePhase::Will)
    hideWill();
  else
    hideDid();
}

nlohmann::json Screen::flags() const {
  return {{"waiting_at_door", waiting_},
          {"dead", dead_},
          {"finished", finished_},
          {"leaving", leaving_},
          {"mirrored", mirrored_}};
}

// ---------------------------------------------------------------------------
// Deferred work of a visit

qm::TimerId Screen::later(double ms, std::function<void()> fn) {
  return engine_.timers().after(ms, std::move(fn), &view());
}

void Screen::cancel(qm::TimerId& id) {
  if (id) engine_.timers().cancel(id);
  id = 0;
}

qm::TweenId Screen::tween(qm::DisplayObject* o, const qm::TweenProps& to, double ms, double delay,
                          qm::Easing e, std::function<void()> done) {
  return engine_.tweens().to(o, to, ms, delay, e, std::move(done));
}

// A listener is registered inside its own lifetime (so that ending it drops
// the listener) but runs under the lifetime that was current when it
// started: what it sets going belongs to the visit, not to the listener's
// lifetime, and outlives an end() made from inside it.
qm::Owner Screen::begin(Lifetime& s) {
  const qm::Owner parent = qm::currentOwner();
  s.restart();
  return parent;
}

void Screen::listenTouch(Lifetime& s, std::function<bool(const qm::TouchEvent&)> fn) {
  if (s.active()) return;
  const qm::Owner parent = begin(s);
  const qm::OwnerScope in = s.scope();
  engine_.input().addTouchListener([parent, fn = std::move(fn)](const qm::TouchEvent& e) {
    qm::OwnerScope back(parent);
    return fn(e);
  });
}

void Screen::listenCollisions(Lifetime& s, std::function<void(const qm::Collision&)> fn) {
  if (s.active()) return;
  const qm::Owner parent = begin(s);
  const qm::OwnerScope in = s.scope();
  engine_.physics().addCollisionListener([parent, fn = std::move(fn)](const qm::Collision& c) {
    qm::OwnerScope back(parent);
    fn(c);
  });
}

void Screen::listenFrame(Lifetime& s, std::function<void()> fn) {
  if (s.active()) return;
  const qm::Owner parent = begin(s);
  const qm::OwnerScope in = s.scope();
  engine_.addEnterFrame(
      [parent, fn = std::move(fn)] {
        qm::OwnerScope back(parent);
        fn();
      },
      &view());
}

// ---------------------------------------------------------------------------
// The level and the heads-up display

void Screen::readContent() {
  const auto& c = engine_.content();
  W_ = c.W;
  H_ = c.H;
}

void Screen::readLevel(int level) {
  level_ = level;
  world_ = progress::world_of(level);
  stage_ = progress::stage_of(level);
  mirrored_ = progress::is_mirrored(level);
}

void Screen::openHud() {
  hud_.create(engine_);
  tally_.create(engine_);
  hud_.show(1);
  counts_ = Counts::load();
  hud_.update(counts_);
  hud_.setLevel(level_);
}

void Screen::closeHud() {
  if (hud_.exists()) hud_.destroy();
  if (tally_.exists()) tally_.destroy();
}

void Screen::listenMenu() {
  hud_.setOnMenu([this] { onMenu(); });
}

// ---------------------------------------------------------------------------
// Death and retry

void Screen::beginDeath() {
  popupTouch_.end();
  dead_ = true;
  engine_.physics().pause();
}

void Screen::fall(qm::DisplayObject& hero, std::function<bool()> dying) {
  tip_over(engine_, hero, [this, dying] {
    if (!dying()) return;
    popup_.open([this, dying] {
      if (dying()) listenPopupTouch();
    });
  });
}

void Screen::listenPopupTouch() {
  listenTouch(popupTouch_, [this](const qm::TouchEvent& e) { return onPopupTouch(e); });
}

bool Screen::onPopupTouch(const qm::TouchEvent& e) {
  if (!popup_.isUp()) return false;
  if (e.phase != qm::TouchPhase::Began) return true;
  popupTouch_.end();
  count_death(kind_ == Kind::Bridge ? "bridge" : "cave", level_);
  retry();
  return true;
}

// ---------------------------------------------------------------------------
// Ways off the screen

void Screen::onMenu() {
  if (!menuArmed_ || leaving_) return;
  leave(progress::leave_target(kind_ == Kind::Bridge));
}

void Screen::leave(const std::string& to) {
  if (leaving_) return;
  leaving_ = true;
  menuArmed_ = false;
  stopPlay();
  progress::begin_leaving(to);
  press_button(engine_, hud_.menuButton(), [this, to] {
    hud_.show(0);
    pressed();
    progress::cross_fade_to(to);
  });
}

void Screen::preload(const std::string& next) { engine_.scenes().loadScene(next); }

void Screen::go(const std::string& next, qm::Effect effect) {
  engine_.scenes().gotoScene(next, effect, 1200);
}

}  // namespace play
