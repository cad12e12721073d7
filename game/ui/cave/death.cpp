// Death in the cave and the retry reset. The death tips the hero over,
// fades it, loses everything carried and brings up the death popup; the
// first touch once the popup has grown counts the death and resets the
// cave: the hero back in the entry door with every item up to the pickup
// target to collect again.
#include <string>

#include "game/ui/cave/cave_scene.h"
#include "game/ui/play/rules.h"
#include "game/util/fx.h"
#include "game/util/services.h"
#include "game/util/settings_mgr.h"
#include "game/util/sfx_mgr.h"

namespace cave {

void CaveScene::die(const char* killer) {
  if (dead_) return;   // one death per life, however many contacts came with it
  qm::print(std::string("the ") + killer + " just got you");

  // The screen-wide touch handler waits for the popup; the world stops.
  beginDeath();

  // Cave only: no more dragging, no dragon, the skeletons freeze. The drag
  // joint stays until the retry; the finger's focus is given up so that the
  // next touch reaches the popup.
  heroTouchOn_ = false;
  drag_.yieldFocus();
  if (dragon_) dragon_->hide();
  for (Skeleton& s : skeletons_) s.freeze();

  // The fall: over 100 ms, then a 500 ms fade after 200 ms, then the popup.
  sfx_mgr::die();
  if (auto* h = hero_.get()) fall(*h, [] { return true; });
  play::lose_carried(counts_);
}

// The first touch on the grown popup (the death is counted by then).
void CaveScene::retry() {
  auto& ph = engine().physics();
  // Alive again; the world runs without gravity.
  finished_ = false;
  drag_.releaseJoint("there is still a physics object that could be cleaned up");
  drag_.drop();
  ph.start();
  ph.setGravity(0, 0);
  // Doors as at the start.
  exitDoor_->setFrame(1);
  entryDoor_->setFrame(2);
  // The orge back at the exit door.
  if (orge_) orge_->goHome();
  // The hero loses its release point and its body until it is placed again.
  hasOrigin_ = false;
  if (auto* h = hero_.get()) {
    h->rotation = 0;
    if (h->body()) ph.removeBody(h);
  }
  // 150 ms: the hero's body back, alive, popup gone, fading in.
  later(150, [this] {
    giveHeroBody();
    dead_ = false;
    popup_.close();
    if (auto* h = hero_.get()) {
      h->alpha = 0;
      tween(h, play::Props().alpha(1), 100, 100);
    }
  });
  // The hero waits in the door.
  waiting_ = true;
  // No fireball in flight.
  if (launcher_) launcher_->free();
  // The slug back in the ground.
  if (slug_) slug_->reset();
  // The items off the screen.
  later(10, [this] {
    for (Item& it : items_) if (it.obj) it.obj->x = -0.5 * W_;
  });
  // Only the newest retry places the hero.
  cancel(placeTimer_);
  placeTimer_ = later(150, [this] {
    placeTimer_ = 0;
    hero_->x = entryX_;
    hero_->y = entryY_ + 5;
    hero_->xScale = hero_->yScale = play::kWaitScale;
    // Standing on its first frame, as on entering the cave: it died
    // mid-stride, and would run on the spot in the door.
    hero_->setFrame(1);
    hero_->pause();
  });
  // Items to collect again from the first; armed 100 ms later.
  armed_ = false;
  resetItems();
  later(100, [this] {
    armed_ = true;
    spawnItem();
    if (dragon_) dragon_->appear();
    if (spider_) spider_->setVisible(true);
  });
  // The exit door shut again; the count restarts.
  if (auto* d = exitDoor_.get(); d && d->body()) ph.removeBody(d);
  pickupCounter_ = 1;
  // The popup's touch again a little later; the hero may be dragged.
  later(150, [this] { listenPopupTouch(); });
  heroTouchOn_ = true;
}

}  // namespace cave
