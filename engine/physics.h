// Rigid-body physics over Box2D 2.4.
//
// 30 content units per metre; gravity 9.8 m/s² downward by default. A body is
// attached to a display object: its position is the object's (x, y) in its
// parent (the anchor point, normally the centre) and its angle the object's
// rotation. Setting x/y/rotation of an object moves its body at the next
// step: a static or dynamic body is put there before the step; a kinematic
// body moved by less than 30 units and 60° glides there during the step,
// by a velocity added for that step alone (so what it meets is found as it
// moves, and what it pushes moves with it), and is otherwise put there
// too. After each step dynamic and kinematic bodies write their position
// and rotation back. Collision-began events are collected during the step and
// delivered after it, never from inside Box2D's callbacks; bodies may be
// added or removed from a collision listener. Events name bodies: a pair of
// bodies makes at most one event per step, whatever their fixtures.
//
// This header names no Box2D type. The engine, its tests and the benchmarks
// that compare against bare Box2D reach the world behind it through
// engine/physics_box2d.h; game code never does.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"

namespace qm {

struct Box2DAccess;   // engine/physics_box2d.h

enum class BodyType { Static, Dynamic, Kinematic };

struct Filter {
  int groupIndex = 0;             // same negative group never collide
  unsigned categoryBits = 0x0001;
  unsigned maskBits = 0xFFFF;
};

// One fixture. Shapes in content units relative to the body's origin.
struct ShapeDef {
  enum class Type { Box, Circle, Polygon } type = Type::Box;
  double halfWidth = 0, halfHeight = 0;    // Box
  double centerX = 0, centerY = 0;         // Box/Circle offset
  double radius = 0;                       // Circle
  std::vector<Vec2> vertices;              // Polygon (convex, ≤ 8, clockwise on screen)
  double density = 1, friction = 0.3, bounce = 0;
  Filter filter;
  bool isSensor = false;

  static ShapeDef box(double width, double height, double density = 1, double friction = 0.3,
                      double bounce = 0);
  static ShapeDef circle(double radius, double density = 1, double friction = 0.3,
                         double bounce = 0);
  static ShapeDef polygon(std::vector<Vec2> vertices, double density = 1, double friction = 0.3,
                          double bounce = 0);
  ShapeDef& group(int g) { filter.groupIndex = g; return *this; }
};

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  std::vector<ShapeDef> shapes;   // at least one; empty = box of the object's size
  std::string name;               // reported in collisions ("player", "coin", ...)
  double gravityScale = 1;
  bool fixedRotation = false;
  bool isBullet = false;          // continuous collision against dynamic bodies
  double linearDamping = 0, angularDamping = 0;
};

// A body lives from Physics::addBody until its object is removed, the body
// is replaced or removed, or the world stops. Made only by Physics.
class Body {
 public:
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  const std::string& name() const { return name_; }
  // The display object the body belongs to; nullptr once it has been removed.
  DisplayObject* object() const;
  BodyType type() const { return type_; }

  void setLinearVelocity(double vx, double vy);   // content units per second
  Vec2 linearVelocity() const;
  void setAngularVelocity(double degPerSec);
  double angularVelocity() const;
  void setGravityScale(double s);
  double gravityScale() const;
  void setFixedRotation(bool on);
  bool isFixedRotation() const;
  void setAwake(bool on);
  bool isAwake() const;
  void setActive(bool on);   // an inactive body takes no part in the simulation
  bool isActive() const;
  void applyForce(double fx, double fy);          // N, at the centre of mass
  void applyLinearImpulse(double ix, double iy);  // N·s, at the centre of mass
  double mass() const;       // kg

 protected:
  Body() = default;
  ~Body() = default;

 private:
  friend class Physics;
  friend struct Box2DAccess;
  DisplayObject* obj_ = nullptr;
  std::uint64_t objId_ = 0;      // the object's id, to tell whether it still exists
  std::uint64_t serial_ = 0;     // unique per body for the run (collision bookkeeping)
  std::string name_;
  BodyType type_ = BodyType::Dynamic;
  double lastX_ = 0, lastY_ = 0, lastRot_ = 0;   // values written back after the last step
  bool warned_ = false;                          // logged a non-finite place once
};

// A checked handle to a touch joint, like the display handles: once the
// joint has ended (removed, its body gone, the world stopped) the handle
// finds nothing (Physics::joint gives nullptr), and no later joint, of this
// Physics or another, takes its number.
struct JointId {
  std::uint64_t id = 0;   // 0 = none
  explicit operator bool() const { return id != 0; }
  bool operator==(const JointId&) const = default;
};

// A touch joint pulls a dynamic body's anchor point towards a target.
// Defaults: max force 1000 x the body's mass (N), frequency 5 Hz, damping
// ratio 0.7. It exists while the joint lasts: keep its JointId across
// frames, never the pointer.
class TouchJoint {
 public:
  TouchJoint(const TouchJoint&) = delete;
  TouchJoint& operator=(const TouchJoint&) = delete;

  void setTarget(double x, double y);   // content units
  Vec2 target() const;
  void setMaxForce(double newtons);
  double maxForce() const;
  void setFrequency(double hz);         // spring stiffness of the pull
  double frequency() const { return frequency_; }
  void setDampingRatio(double r);       // 0 = springy, 1 = critically damped
  double dampingRatio() const { return damping_; }
  DisplayObject* object() const;        // the dragged object, nullptr once removed
  JointId id() const { return id_; }

 protected:
  TouchJoint() = default;
  ~TouchJoint() = default;

 private:
  friend class Physics;
  friend struct Box2DAccess;
  void applySpring();
  JointId id_;
  std::uint64_t ownerId_ = 0;
  double frequency_ = 5, damping_ = 0.7;
};

struct Collision {
  DisplayObject* object1 = nullptr;
  DisplayObject* object2 = nullptr;
  std::string name1, name2;    // body names
  // Convenience: true when one body is named a and the other b.
  bool is(const std::string& a, const std::string& b) const {
    return (name1 == a && name2 == b) || (name1 == b && name2 == a);
  }
  // The object whose body is named `n` (object1 first), or nullptr.
  DisplayObject* objectNamed(const std::string& n) const;
  // The body name that is not `n` (name2 when both are).
  const std::string& other(const std::string& n) const { return name1 == n ? name2 : name1; }
};

class Physics {
 public:
  Physics();
  ~Physics();

  static constexpr double kScale = 30.0;   // content units per metre

  void start();    // creates the world if needed and runs it
  void pause();    // keeps the world, no steps
  void stop();     // destroys the world, all bodies and joints
  bool isStarted() const;
  bool isRunning() const;   // started and not paused
  void setGravity(double gx, double gy);   // m/s²
  Vec2 gravity() const;

  // Attach a body to `obj` (starts the world if needed). Replaces an existing body.
  Body* addBody(DisplayObject* obj, const BodyDef& def);
  // Remove the body of `obj`, if it has one. Returns whether one was removed.
  bool removeBody(DisplayObject* obj);

  // Touch joint on obj's (dynamic) body, anchored at content point (x, y);
  // none (an empty id) without a dynamic body. The joint ends with its body,
  // by stop() or by removeJoint, and is then freed: its handle finds nothing.
  JointId newTouchJoint(DisplayObject* obj, double x, double y);
  // The joint of `h`; nullptr for none and for an ended joint. The pointer
  // is good until the joint ends.
  TouchJoint* joint(JointId h) const;
  void removeJoint(JointId h);   // safe for none and ended joints

  // The bodies touching the body of `obj` as of the last step, in the
  // world's contact order; empty when `obj` has no body. Bodies whose object
  // has been removed are left out.
  std::vector<Body*> touching(const DisplayObject* obj) const;

  ListenerId addCollisionListener(std::function<void(const Collision&)> fn);
  void removeCollisionListener(ListenerId id);

  // Frame loop: sync moved objects into bodies, step 1/60 s (velocity 8,
  // position 3 iterations) when running, write positions back, deliver events.
  void step(double dtSeconds);
  std::size_t bodyCount() const;
  std::size_t jointCount() const;   // touch joints that have not ended
  // Called right before each world step, after moved objects have moved
  // their bodies (comparison programs record what the world is stepped from).
  void setBeforeWorldStep(std::function<void()> fn);

  struct Impl;

 private:
  friend struct Box2DAccess;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qm
