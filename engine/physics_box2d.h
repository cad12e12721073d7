// The Box2D objects behind qm::Physics. For the engine itself, its tests and
// the benchmarks that compare the engine with bare Box2D only: game code
// works through engine/physics.h and never includes this header.
//
// What these return belongs to the Physics: never destroy it, and do not
// keep it past the body, joint or world it came from.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>

#include "engine/physics.h"

namespace qm {

struct Box2DAccess {
  static b2World* world(const Physics& p);
  static b2Body* body(const Body& b);
  static b2MouseJoint* joint(const TouchJoint& j);
  // The engine's number of a body of its world: unique for the run, never
  // reused; 0 for the anchor the touch joints hold on to.
  static std::uint64_t serial(const b2Body& b);
};

namespace box2d {

// The world; nullptr before start() and after stop().
inline b2World* world(const Physics& p) { return Box2DAccess::world(p); }
// The body's Box2D body.
inline b2Body* body(const Body& b) { return Box2DAccess::body(b); }
// The joint's Box2D mouse joint.
inline b2MouseJoint* joint(const TouchJoint& j) { return Box2DAccess::joint(j); }
// The engine's number of a Box2D body of its world (see Box2DAccess::serial).
inline std::uint64_t serial(const b2Body& b) { return Box2DAccess::serial(b); }

}  // namespace box2d
}  // namespace qm
