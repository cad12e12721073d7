// The hero's drag on the bridge: a touch joint pulls the hero's dynamic body
// toward the finger while gravity keeps it on the walkway. Also the waiting
// pose in the entry door, the floor hold, the edge clamps and the exit door.
#include <algorithm>
#include <cmath>

#include "game/ui/bridge/bridge.h"
#include "game/ui/play/props.h"
#include "game/util/settings.h"
#include "game/util/sfx_mgr.h"

namespace bridge {

using play::kPlayScale;
using play::kWaitScale;

double BridgeScene::entryDoorX() const {
  if (auto* d = door1_.get()) return d->x;
  return mirrored_ ? W_ - 0.105 * W_ : 0.105 * W_;
}

// The highest the hero's centre may stand: on top of the walkway at play scale.
double BridgeScene::floorLine() {
  auto* g = cast_ ? cast_->trapDoor.floor(0) : nullptr;
  auto* h = hero_.get();
  const double top = g ? g->y - 0.5 * g->height() : 0.76 * H_;
  return top - 0.5 * (h ? h->height() : 200) * kPlayScale;
}

void BridgeScene::setUpHero() {
  auto* h = hero_.get();
  h->alpha = 0;
  h->x = entryDoorX();
  h->y = 0.685 * H_;
  h->xScale = mirrored_ ? -kWaitScale : kWaitScale;
  h->yScale = kWaitScale;
  drag_.forget();
  drag_.facing = Facing::None;
  drag_.rule.reset();
  doorTimerStarted_ = false;
}

bool BridgeScene::onHeroTouch(const qm::TouchEvent& e) {
  auto* h = hero_.get();
  if (!h) return true;
  switch (e.phase) {
    case qm::TouchPhase::Began: {
      if (dead_) break;   // a dying hero cannot be picked up again
      drag_.grab(*h, e, "there is still a physics object that could be cleaned up");
      waiting_ = false;
      sfx_mgr::touch();
      break;
    }
    case qm::TouchPhase::Moved: {
      if (!drag_.held()) break;
      h->play();
      // The finger pulls no further than the hero may go: inside the edge
      // band and not above the walkway.
      if (drag_.hasJoint()) drag_.pull(std::clamp(e.x, 0.03 * W_, 0.97 * W_), std::max(e.y, floorLine()));
      drag_.face(e.x, h->x);
      break;
    }
    case qm::TouchPhase::Ended:
    case qm::TouchPhase::Cancelled: {
      if (!drag_.held()) break;
      drag_.letGo(*h, e.id);
      drag_.releaseJoint();
      h->pause();
      if (!dead_) sfx_mgr::release();
      break;
    }
  }
  return true;
}

void BridgeScene::updateHero() {
  auto* h = hero_.get();
  if (!h) return;
  // Always upright.
  h->rotation = 0;
  if (waiting_) {
    // Held in the entry door whatever the physics did.
    h->x = entryDoorX();
    h->y = 0.685 * H_;
    h->xScale = mirrored_ ? -kWaitScale : kWaitScale;
    h->yScale = kWaitScale;
    if (auto* b = h->body()) {
      b->setLinearVelocity(0, 0);
      b->setGravityScale(0);   // no sag below the door between two ticks
      // Nor any spin, as while held: the body then stays where the door
      // puts it, and putting it there again moves nothing.
      if (!b->isFixedRotation()) b->setFixedRotation(true);
    }
  } else {
    // In play: visible, pulled down to the walkway, facing its way.
    h->alpha = 1;
    if (heroFade_) {
      engine().tweens().cancel(heroFade_);
      heroFade_ = 0;
    }
    if (auto* b = h->body()) b->setGravityScale(10);
    if (drag_.facing == Facing::None) drag_.facing = mirrored_ ? Facing::Left : Facing::Right;
    h->xScale = drag_.facing == Facing::Left ? -kPlayScale : kPlayScale;
    h->yScale = kPlayScale;
    {
      const double minY = floorLine();
      if (h->y < minY) {
        h->y = minY;
        // Drop the upward speed too, or the step would carry it off the floor again.
        if (auto* b = h->body(); b && b->linearVelocity().y < 0)
          b->setLinearVelocity(b->linearVelocity().x, 0);
      }
    }
    if (!doorTimerStarted_) {
      doorTimerStarted_ = true;
      takeItemsUnderHero();
      doorTimer_ = later(500, [this] {
        doorTimer_ = 0;
        if (auto* d = door1_.get()) d->setFrame(1);
        if (auto* d = door2_.get()) d->setFrame(1);
      });
    }
  }
  // Stop the speed that points out of the band as well, so the physics
  // step cannot carry the hero past the edge before the next tick.
  const double lo = 0.03 * W_, hi = 0.97 * W_;
  if (h->x < lo || h->x > hi) {
    h->x = std::clamp(h->x, lo, hi);
    if (auto* b = h->body()) {
      const auto v = b->linearVelocity();
      if ((h->x == lo && v.x < 0) || (h->x == hi && v.x > 0)) b->setLinearVelocity(0, v.y);
    }
  }
}

void BridgeScene::testExitDoor() {
  auto* h = hero_.get();
  auto* d = door2_.get();
  if (!h || !d || dead_ || finished_ || leaving_) return;
  if (d->frame() != 2) return;
  const bool inside = mirrored_ ? (h->x > 0.04 * W_ && h->x < 0.09 * W_)
                               : (h->x > 0.91 * W_ && h->x < 0.96 * W_);
  if (inside) doorReached();
}

void BridgeScene::doorReached() {
  auto* h = hero_.get();
  // No more contacts, touches or tick; haze and world stop.
  contacts_.end();
  popupTouch_.end();
  tick_.end();
  if (h) h->onTouch = nullptr;
  stopEmitter();
  engine().physics().pause();
  // This screen's deaths reset; the finger lets go; the screen is done.
  setting::set_die_cnt_on_this_screen(0);
  drag_.release(hero_.get());
  finished_ = true;
  cancelTrapAndSpikeTimers();
  // The hero stands in the exit door.
  if (h) {
    h->pause();
    if (auto* b = h->body()) b->setLinearVelocity(0, 0);
    h->x = mirrored_ ? 0.07 * W_ : 0.93 * W_;
    h->xScale = mirrored_ ? -kPlayScale : kPlayScale;
    h->yScale = kPlayScale;
    h->alpha = 1;
  }
  for (auto& e : cast_->eagles) e.hide();
  auto* d = door2_.get();
  // The tally, then the cave.
  tally_.run(counts_, world_, h, d ? d->x : h->x, d ? d->y : h->y, [this] {
    if (!leaving_) exitToCave();
  });
}

}  // namespace bridge
