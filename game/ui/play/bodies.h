// The kinds of physics body the play screens make. The game tells bodies
// apart by kind; each kind's name is what the physics world reports in its
// collisions and what `state` prints as an object's body.
#pragma once
#include <string_view>

#include "engine/physics.h"

namespace play {

enum class Body {
  None,   // a body no play screen made (or no body at all)
  Player,
  // The bridge's walkway, its spikes, the thrown fireballs and pitchforks.
  Ground1, Ground2, Ground3, Spikes, Fb1, Fb2,
  // The bridge's creatures.
  Bug, Oink, Eagle,
  // Things to pick up.
  Coin, Apple, Cherry, Gem, Key, Chest,
  // The cave.
  Rock, Door, Spider, Knight, Slug, Orge, Skeleton1, Skeleton2,
};

// The body's name ("player", "fb1", "skeleton_2", ...); "" for None.
const char* name_of(Body b);
// The kind a reported body name stands for; None for any other name.
Body body_kind(std::string_view name);

// The kind of the body in collision `c` that is not of kind `self`
// (None when neither or both are).
Body other_than(const qm::Collision& c, Body self);

// A body definition of kind `b`: its type and its shapes.
qm::BodyDef body_def(Body b, qm::BodyType type, std::vector<qm::ShapeDef> shapes);
// A kinematic body of kind `b` with one shape: what the creatures of both
// play screens move by script.
qm::BodyDef kinematic_body(Body b, qm::ShapeDef shape);

}  // namespace play
