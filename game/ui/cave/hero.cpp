// The hero in the cave: a free two-dimensional drag on a touch joint. A
// released hero stays exactly where it was let go; the floor's bounds and
// the ceiling profile keep it on the cave floor; the sign of its horizontal
// scale is its facing.
#include <algorithm>

#include "game/ui/cave/cave_scene.h"
#include "game/ui/play/bodies.h"
#include "game/util/sfx_mgr.h"

namespace cave {

double apply_ceiling(double x, double y, double W, double H) {
  struct Band {
    double lo, hi, ceiling;   // lo < x < hi (fractions of W), ceiling (fraction of H)
  };
  // In this order, each on the result of the one before.
  static constexpr Band kBands[] = {
      {0.25, 0.45, 0.5},
      {-1e9, 0.26, 0.57},
      {0.26, 0.32, 0.52},
      {0.93, 1e9, 0.5},
  };
  for (const Band& b : kBands) {
    if (x > b.lo * W && x < b.hi * W && y < b.ceiling * H) y = b.ceiling * H;
  }
  return y;
}

void CaveScene::buildHero() {
  hero_ = sheets_.make(view(), "main_char_run", "gfx_player_run");
  hero_->onTouch = [this](const qm::TouchEvent& e) { return onHeroTouch(e); };
}

void CaveScene::giveHeroBody() {
  if (!hero_) return;
  qm::BodyDef def;
  def.type = qm::BodyType::Dynamic;
  // A box 20 wide and 40 high centred on the sprite: corners (±10, ±20).
  def.shapes = {qm::ShapeDef::box(20, 40, 10, 0.05, 0)};
  def.name = play::name_of(play::Body::Player);
  engine().physics().addBody(hero_.get(), def);
}

// The hero at the entry door, small, facing into the cave.
void CaveScene::putHeroInDoor() {
  if (!hero_) return;
  hero_->x = entryX_;
  hero_->y = entryY_ + 5;
  hero_->rotation = 0;
  hero_->xScale = mirrored_ ? play::kWaitScale : -play::kWaitScale;
  hero_->yScale = play::kWaitScale;
}

bool CaveScene::onHeroTouch(const qm::TouchEvent& e) {
  if (!heroTouchOn_ || !hero_) return false;
  switch (e.phase) {
    case qm::TouchPhase::Began: {
      if (!hero_->body()) return true;   // between a retry and its new body
      // Every further event of this touch comes to the hero; an old joint is replaced.
      drag_.grab(*hero_.get(), e, "retro clean up of old physics joint object");
      qm::print("created new physics joint");
      // Play begins; the entry door shuts 750 ms later.
      waiting_ = false;
      qm::Sprite* door = entryDoor_.get();
      engine().timers().after(750, [door] { door->setFrame(1); }, door);
      sfx_mgr::touch();
      return true;
    }
    case qm::TouchPhase::Moved: {
      if (!drag_.held()) return true;
      hero_->play();
      drag_.pull(e.x, e.y);
      drag_.face(e.x, hero_->x);   // against the previous move of any drag of this visit
      return true;
    }
    case qm::TouchPhase::Ended:
    case qm::TouchPhase::Cancelled: {
      if (!drag_.held()) return true;
      if (!dead_ && !finished_) sfx_mgr::release();
      drag_.letGo(*hero_.get(), e.id);
      hasOrigin_ = true;
      originX_ = hero_->x;
      originY_ = hero_->y;
      hero_->pause();
      if (hero_->body()) hero_->body()->setLinearVelocity(0, 0);
      drag_.releaseJoint("destroy existing physics joint");
      return true;
    }
  }
  return true;
}

// In the tick: held in the entry door, small and facing into the cave.
void CaveScene::holdWaitingHero() {
  drag_.facing = Facing::None;
  putHeroInDoor();
  if (hero_->body()) hero_->body()->setLinearVelocity(0, 0);
}

// In the tick: the hero kept on the floor. Where the tick puts the hero, the matching velocity is
// zeroed too, so the physics step that follows cannot carry it off again.
void CaveScene::heroTick() {
  qm::Sprite* h = hero_.get();
  if (!h) return;
  qm::Body* body = h->body();
  double vx = 0, vy = 0;
  bool stopX = false, stopY = false;
  // Released: back at the release point.
  if (!drag_.hasJoint() && hasOrigin_) {
    h->x = originX_;
    h->y = originY_;
    stopX = stopY = true;
  }
  // Bounds; a clamped coordinate is written into the release point too.
  const double minY = geo::kHeroMinY * H_, maxY = geo::kHeroMaxY * H_;
  const double minX = geo::kHeroMinX * W_, maxX = geo::kHeroMaxX * W_;
  if (h->y < minY || h->y > maxY) {
    h->y = std::clamp(h->y, minY, maxY);
    if (hasOrigin_) originY_ = h->y;
    stopY = true;
  }
  if (h->x < minX || h->x > maxX) {
    h->x = std::clamp(h->x, minX, maxX);
    if (hasOrigin_) originX_ = h->x;
    stopX = true;
  }
  // Ceiling profile (mirrored with the level).
  const double bandX = mirrored_ ? W_ - h->x : h->x;
  const double y = apply_ceiling(bandX, h->y, W_, H_);
  if (y != h->y) {
    h->y = y;
    if (hasOrigin_) originY_ = y;
    stopY = true;
  }
  if (body && (stopX || stopY)) {
    const qm::Vec2 v = body->linearVelocity();
    vx = stopX ? 0 : v.x;
    vy = stopY ? 0 : v.y;
    if (vx != v.x || vy != v.y) body->setLinearVelocity(vx, vy);
  }
  // Upright, facing its direction, at play scale once out of the door.
  if (!dead_) {
    h->rotation = 0;
    const Facing facing = drag_.facing;
    if ((facing == Facing::Right && h->xScale < 0) || (facing == Facing::Left && h->xScale > 0))
      h->xScale = -h->xScale;
    if (!waiting_) {
      h->xScale = h->xScale < 0 ? -play::kPlayScale : play::kPlayScale;
      h->yScale = play::kPlayScale;
    }
  }
}

}  // namespace cave
