// What the cave's creatures share: the floor they move over, the body they
// kill with, what the cave asks of each, and the chaser's step. Each creature
// is a class of its own (spider.h, knight.h, slug.h, orge.h, skeleton.h,
// dragon.h, launcher.h), built at show from its level's row, with the
// engine's parts it uses given to it; the cave calls it to place, tick and
// reset it.
//
// Units: content units; speeds are units per frame.
#pragma once
#include "engine/display.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "game/ui/play/bodies.h"

namespace cave {

// The content area of the visit (W x H content units).
struct Area {
  double W = 320, H = 480;
};

// A creature's body: a kinematic box w x h centred on its sprite. It does
// not scale with the sprite.
inline qm::BodyDef kinematic_box(double w, double h, play::Body kind) {
  return play::kinematic_body(kind, qm::ShapeDef::box(w, h, 0, 0, 0));
}

// A creature of the floor: one sprite in the cave's view that kills by its
// body. What the cave asks of each one (the spider, knight, slug, orge and
// skeletons) is here; the kinds add their own motion.
class FloorCreature {
 public:
  bool is(const qm::DisplayObject* o) const { return o == sprite_; }
  void setVisible(bool v) { sprite_->isVisible = v; }
  // Its body goes (the cave hides, or its chase ends); the sprite stays
  // with the view.
  void dropBody() {
    if (sprite_->body()) physics_.removeBody(sprite_);
  }
  const qm::Sprite& sprite() const { return *sprite_; }

 protected:
  FloorCreature(qm::Physics& physics, qm::Sprite* sprite) : physics_(physics), sprite_(sprite) {}
  ~FloorCreature() = default;

  qm::Physics& physics_;
  qm::Sprite* sprite_;   // owned by the view
};

// One step of a chaser towards (tx, ty), `s` units on each axis. On each
// axis it rests once it is at most 3 units left of (or above) the target.
inline void chase_step(qm::DisplayObject& o, double tx, double ty, double s) {
  if (o.x > tx) o.x -= s;
  else if (o.x < tx - 3) o.x += s;
  if (o.y > ty) o.y -= s;
  else if (o.y < ty - 3) o.y += s;
}

}  // namespace cave
