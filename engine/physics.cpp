// Rigid-body physics over Box2D 2.4 (see physics.h for the contract).
//
// Box2D works in metres, kilograms and radians with +y down (the screen's
// own orientation, so a positive Box2D angle is clockwise on screen and the
// display rotation in degrees maps straight onto it). Content units are
// divided by kScale on the way in and multiplied on the way out.
#include "engine/physics.h"

#include <box2d/box2d.h>

#include "engine/physics_box2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "engine/log.h"

namespace qm {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegPerRad = 180.0 / kPi;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr double kMinExtent = 0.5;   // content units: smallest box half-size / circle radius
// A kinematic body whose object moved by at most this much since the last
// step glides there by velocity during the step; a longer move (a wrap to
// the other side, a new place) is a teleport. Both stay well inside what
// Box2D lets a body move in one step (2 m, a quarter turn).
constexpr float kMaxGlide = 1.0f;                        // metres per step
constexpr float kMaxGlideTurn = static_cast<float>(kPi / 3);   // radians per step

// Box2D aborts on NaN and infinite inputs (its assertions are compiled in),
// so every number crosses over through these. A value that is not finite
// as a float becomes `fallback`.
float fin(double v, float fallback = 0.0f) {
  const float f = static_cast<float>(v);
  return std::isfinite(f) ? f : fallback;
}
bool finite(double v) { return std::isfinite(static_cast<float>(v)); }
// Non-negative and finite (densities, dampings, friction, forces).
float nonNeg(double v) { return std::max(0.0f, fin(v)); }

b2Vec2 toWorld(double x, double y) { return b2Vec2(fin(x / Physics::kScale), fin(y / Physics::kScale)); }

b2BodyType toB2(BodyType t) {
  switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: break;
  }
  return b2_dynamicBody;
}

// Twice the signed area of the convex hull is what Box2D needs to be well
// above zero; a cheap check on the polygon as given (any winding).
double polygonArea(const std::vector<Vec2>& v) {
  double a = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Vec2& p = v[i];
    const Vec2& q = v[(i + 1) % v.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) / 2;
}

}  // namespace

// The engine's side of a body and a joint: what the public classes carry
// plus the Box2D object behind them.
struct BodyRec final : Body {
  b2Body* b2 = nullptr;
  // Gliding for the current step: the velocities the body had before the
  // glide was added, given back after the step.
  bool gliding = false;
  b2Vec2 ownVelocity{0.0f, 0.0f};
  float ownSpin = 0.0f;
};
struct JointRec final : TouchJoint {
  b2MouseJoint* b2 = nullptr;
};

namespace {
b2Body* b2of(const Body* b) { return static_cast<const BodyRec*>(b)->b2; }
b2MouseJoint* b2of(const TouchJoint* j) { return static_cast<const JointRec*>(j)->b2; }
}  // namespace

b2Body* Box2DAccess::body(const Body& b) { return b2of(&b); }
b2MouseJoint* Box2DAccess::joint(const TouchJoint& j) { return b2of(&j); }
std::uint64_t Box2DAccess::serial(const b2Body& b) {
  const auto* r = reinterpret_cast<const BodyRec*>(const_cast<b2Body&>(b).GetUserData().pointer);
  return r ? r->serial_ : 0;
}

// ---- ShapeDef ---------------------------------------------------------------

ShapeDef ShapeDef::box(double width, double height, double density, double friction,
                       double bounce) {
  ShapeDef s;
  s.type = Type::Box;
  s.halfWidth = width / 2;
  s.halfHeight = height / 2;
  s.density = density;
  s.friction = friction;
  s.bounce = bounce;
  return s;
}

ShapeDef ShapeDef::circle(double radius, double density, double friction, double bounce) {
  ShapeDef s;
  s.type = Type::Circle;
  s.radius = radius;
  s.density = density;
  s.friction = friction;
  s.bounce = bounce;
  return s;
}

ShapeDef ShapeDef::polygon(std::vector<Vec2> vertices, double density, double friction,
                           double bounce) {
  ShapeDef s;
  s.type = Type::Polygon;
  s.vertices = std::move(vertices);
  s.density = density;
  s.friction = friction;
  s.bounce = bounce;
  return s;
}

// ---- Collision --------------------------------------------------------------

DisplayObject* Collision::objectNamed(const std::string& n) const {
  if (name1 == n) return object1;
  if (name2 == n) return object2;
  return nullptr;
}

// ---- Body -------------------------------------------------------------------

DisplayObject* Body::object() const {
  DisplayObject* o = findObject(objId_);
  return o == obj_ ? o : nullptr;
}

void Body::setLinearVelocity(double vx, double vy) {
  b2Body* b = b2of(this);
  if (!b) return;
  const b2Vec2 v = toWorld(vx, vy);
  // The velocity the body already has, to the bit, changes nothing (and
  // wakes nothing: a sleeping body's is zero): the cave holds its items
  // still this way every step.
  if (std::memcmp(&v, &b->GetLinearVelocity(), sizeof v) == 0) return;
  b->SetLinearVelocity(v);
}

Vec2 Body::linearVelocity() const {
  const b2Body* b = b2of(this);
  if (!b) return {};
  b2Vec2 v = b->GetLinearVelocity();
  return {v.x * Physics::kScale, v.y * Physics::kScale};
}

void Body::setAngularVelocity(double degPerSec) {
  if (b2Body* b = b2of(this)) b->SetAngularVelocity(fin(degPerSec / kDegPerRad));
}

double Body::angularVelocity() const {
  return b2of(this) ? b2of(this)->GetAngularVelocity() * kDegPerRad : 0;
}

void Body::setGravityScale(double s) {
  if (b2Body* b = b2of(this)) b->SetGravityScale(fin(s, 1.0f));
}

double Body::gravityScale() const { return b2of(this) ? b2of(this)->GetGravityScale() : 1; }

void Body::setFixedRotation(bool on) {
  if (b2Body* b = b2of(this)) b->SetFixedRotation(on);
}

bool Body::isFixedRotation() const { return b2of(this) && b2of(this)->IsFixedRotation(); }

void Body::setAwake(bool on) {
  if (b2Body* b = b2of(this)) b->SetAwake(on);
}

bool Body::isAwake() const { return b2of(this) && b2of(this)->IsAwake(); }

void Body::setActive(bool on) {
  if (b2Body* b = b2of(this)) b->SetEnabled(on);
}

bool Body::isActive() const { return b2of(this) && b2of(this)->IsEnabled(); }

void Body::applyForce(double fx, double fy) {
  if (b2Body* b = b2of(this)) b->ApplyForceToCenter(b2Vec2(fin(fx), fin(fy)), true);
}

void Body::applyLinearImpulse(double ix, double iy) {
  if (b2Body* b = b2of(this))
    b->ApplyLinearImpulseToCenter(b2Vec2(fin(ix), fin(iy)), true);
}

double Body::mass() const { return b2of(this) ? b2of(this)->GetMass() : 0; }

// ---- TouchJoint -------------------------------------------------------------
// A TouchJoint exists only while its Box2D joint does.

void TouchJoint::setTarget(double x, double y) {
  if (finite(x) && finite(y)) b2of(this)->SetTarget(toWorld(x, y));
}

Vec2 TouchJoint::target() const {
  const b2Vec2& t = b2of(this)->GetTarget();
  return {t.x * Physics::kScale, t.y * Physics::kScale};
}

void TouchJoint::setMaxForce(double newtons) { b2of(this)->SetMaxForce(nonNeg(newtons)); }

double TouchJoint::maxForce() const { return b2of(this)->GetMaxForce(); }

void TouchJoint::setFrequency(double hz) {
  frequency_ = nonNeg(hz);
  applySpring();
}

void TouchJoint::setDampingRatio(double r) {
  damping_ = nonNeg(r);
  applySpring();
}

DisplayObject* TouchJoint::object() const { return findObject(ownerId_); }

void TouchJoint::applySpring() {
  b2MouseJoint* j = b2of(this);
  float stiffness = 0, damping = 0;
  b2LinearStiffness(stiffness, damping, static_cast<float>(frequency_), static_cast<float>(damping_),
                    j->GetBodyA(), j->GetBodyB());
  j->SetStiffness(stiffness);
  j->SetDamping(damping);
}

// ---- Physics ----------------------------------------------------------------

namespace {

// One collision-began event as recorded during the step: the two bodies by
// serial, so a body removed before delivery is simply skipped.
struct PendingContact {
  std::uint64_t a = 0, b = 0;
};

}  // namespace

struct Physics::Impl {
  std::unique_ptr<b2World> world;
  b2Body* ground = nullptr;   // anchor for touch joints
  bool paused = false;
  std::function<void()> beforeWorldStep;
  b2Vec2 gravity{0.0f, 9.8f};
  Vec2 gravityAsSet{0, 9.8};
  std::vector<std::unique_ptr<BodyRec>> bodies;            // in order of creation
  // The joints that have not ended, in order of creation. A joint that ends
  // (removed, its body gone, the world stopped) is freed; its JointId then
  // finds nothing.
  std::vector<std::unique_ptr<JointRec>> joints;
  struct Listener {
    ListenerId id;
    Owner owner;   // current when added: dropped when it ends
    std::function<void(const Collision&)> fn;
    bool removed = false;   // fn is kept until the listener is erased: it may be running
    bool live() const { return !removed && fn && ownerAlive(owner); }
  };
  // A deque: listeners added during a delivery leave the running one where
  // it is. Erased only outside deliveries.
  std::deque<Listener> listeners;
  ListenerId nextListener = 1;
  std::uint64_t nextSerial = 1;

  struct Collector : b2ContactListener {
    std::vector<PendingContact>* out = nullptr;
    void BeginContact(b2Contact* c) override {
      auto* ba = reinterpret_cast<BodyRec*>(c->GetFixtureA()->GetBody()->GetUserData().pointer);
      auto* bb = reinterpret_cast<BodyRec*>(c->GetFixtureB()->GetBody()->GetUserData().pointer);
      if (!ba || !bb) return;
      // Events name bodies, not fixtures: two fixtures of one body meeting
      // the same body in one step make one event.
      const std::uint64_t x = std::min(ba->serial_, bb->serial_);
      const std::uint64_t y = std::max(ba->serial_, bb->serial_);
      for (const PendingContact& pc : *out)
        if (std::min(pc.a, pc.b) == x && std::max(pc.a, pc.b) == y) return;
      out->push_back({ba->serial_, bb->serial_});
    }
  } collector;
  std::vector<PendingContact> pending;    // filled during b2World::Step
  std::vector<PendingContact> delivering; // swapped with `pending` for delivery
  bool inDelivery = false;

  void ensureWorld() {
    if (world) return;
    world = std::make_unique<b2World>(gravity);
    // No sleeping: Box2D skips contacts between two resting bodies, so a
    // hazard placed by the game onto a hero standing still would go unseen.
    // The worlds here hold a few dozen bodies; staying awake costs little.
    world->SetAllowSleeping(false);
    collector.out = &pending;
    world->SetContactListener(&collector);
    b2BodyDef gd;
    ground = world->CreateBody(&gd);
    pending.reserve(64);
    delivering.reserve(64);
  }

  // The live body numbered `serial`, or nullptr (removed). A scan: the
  // worlds hold a few dozen bodies, and only collision events look.
  BodyRec* bySerial(std::uint64_t serial) const {
    for (const auto& b : bodies)
      if (b->serial_ == serial) return b.get();
    return nullptr;
  }

  BodyRec* find(const DisplayObject* obj) const {
    if (!obj) return nullptr;
    for (const auto& b : bodies)
      if (b->obj_ == obj && b->objId_ == obj->id()) return b.get();
    return nullptr;
  }

  // Ends the joints dragging `b` (Box2D destroys them with the body).
  void dropJointsOf(const BodyRec* b) {
    joints.erase(std::remove_if(joints.begin(), joints.end(),
                                [&](const auto& j) { return j->b2->GetBodyB() == b->b2; }),
                 joints.end());
  }

  // Moves kinematic body `b` to `to`/`angle` over the coming step of `dt`
  // seconds by adding the velocities that reach it, instead of teleporting:
  // a teleport rebuilds the body's broad-phase entries and makes the world
  // search for new contacts again. Returns false, changing nothing, when
  // the move is too long to glide, or the body takes no part in the step.
  static bool glide(BodyRec& b, const b2Vec2& to, float angle, float dt) {
    if (!b.b2->IsEnabled()) return false;   // an inactive body is not moved by the step
    const b2Vec2 d = to - b.b2->GetPosition();
    const float turn = angle - b.b2->GetAngle();
    if (!(d.LengthSquared() <= kMaxGlide * kMaxGlide) || !(std::fabs(turn) <= kMaxGlideTurn))
      return false;
    if (!b.gliding) {
      b.ownVelocity = b.b2->GetLinearVelocity();
      b.ownSpin = b.b2->GetAngularVelocity();
      b.gliding = true;
    }
    const float inv = 1.0f / dt;
    b.b2->SetLinearVelocity(b.ownVelocity + inv * d);
    b.b2->SetAngularVelocity(b.ownSpin + inv * turn);
    return true;
  }

  // Whether `b` already stands exactly at `to`/`angle`, so that putting it
  // there would change nothing: the same place and angle to the bit, and the
  // centre of mass where that transform puts it (Box2D recomputes it).
  // Bit for bit (std::bit_cast is missing from the web build's library).
  static bool same(float x, float y) {
    std::uint32_t a, b;
    std::memcpy(&a, &x, sizeof a);
    std::memcpy(&b, &y, sizeof b);
    return a == b;
  }
  static bool same(const b2Vec2& p, const b2Vec2& q) { return same(p.x, q.x) && same(p.y, q.y); }
  static bool standsAt(const b2Body& b, const b2Vec2& to, float angle) {
    if (!same(b.GetPosition(), to) || !same(b.GetAngle(), angle)) return false;
    return same(b2Mul(b.GetTransform(), b.GetLocalCenter()), b.GetWorldCenter());
  }

  // Destroys the body at index i. The object, if it still exists, forgets it.
  void destroyAt(std::size_t i) {
    BodyRec* b = bodies[i].get();
    dropJointsOf(b);
    if (world && b->b2) world->DestroyBody(b->b2);
    b->b2 = nullptr;
    if (DisplayObject* o = b->object()) {
      if (o->body_ == b) o->body_ = nullptr;
    }
    bodies.erase(bodies.begin() + static_cast<std::ptrdiff_t>(i));
  }
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {}

Physics::~Physics() { stop(); }

void Physics::start() {
  impl_->ensureWorld();
  impl_->paused = false;
}

void Physics::pause() {
  if (impl_->world) impl_->paused = true;
}

void Physics::stop() {
  Impl& m = *impl_;
  m.joints.clear();
  for (auto& b : m.bodies) {
    if (DisplayObject* o = b->object()) {
      if (o->body_ == b.get()) o->body_ = nullptr;
    }
    b->b2 = nullptr;
  }
  m.bodies.clear();
  m.pending.clear();
  m.delivering.clear();   // a delivery in progress ends here
  m.world.reset();   // frees every Box2D body and joint
  m.ground = nullptr;
  m.paused = false;
}

bool Physics::isStarted() const { return impl_->world != nullptr; }
bool Physics::isRunning() const { return impl_->world && !impl_->paused; }

void Physics::setGravity(double gx, double gy) {
  if (!finite(gx) || !finite(gy)) {
    log("physics", "gravity must be finite; unchanged");
    return;
  }
  impl_->gravity = b2Vec2(static_cast<float>(gx), static_cast<float>(gy));
  impl_->gravityAsSet = {gx, gy};
  if (!impl_->world) return;
  impl_->world->SetGravity(impl_->gravity);
  // Resting bodies are asleep and would not notice the change.
  for (auto& b : impl_->bodies)
    if (b->type_ == BodyType::Dynamic) b->b2->SetAwake(true);
}

Vec2 Physics::gravity() const { return impl_->gravityAsSet; }

Body* Physics::addBody(DisplayObject* obj, const BodyDef& def) {
  if (!obj) {
    log("physics", "addBody without an object ignored");
    return nullptr;
  }
  Impl& m = *impl_;
  m.ensureWorld();
  removeBody(obj);

  b2BodyDef bd;
  bd.type = toB2(def.type);
  if (!finite(obj->x) || !finite(obj->y) || !finite(obj->rotation))
    log("physics", "body \"" + def.name + "\": the object's place is not finite; using 0");
  bd.position = toWorld(obj->x, obj->y);
  bd.angle = fin(obj->rotation / kDegPerRad);
  bd.gravityScale = fin(def.gravityScale, 1.0f);
  bd.fixedRotation = def.fixedRotation;
  bd.bullet = def.isBullet;
  bd.linearDamping = nonNeg(def.linearDamping);
  bd.angularDamping = nonNeg(def.angularDamping);

  auto body = std::make_unique<BodyRec>();
  BodyRec* b = body.get();
  b->obj_ = obj;
  b->objId_ = obj->id();
  b->serial_ = m.nextSerial++;
  b->name_ = def.name;
  b->type_ = def.type;
  b->lastX_ = obj->x;
  b->lastY_ = obj->y;
  b->lastRot_ = obj->rotation;
  bd.userData.pointer = reinterpret_cast<std::uintptr_t>(b);
  b->b2 = m.world->CreateBody(&bd);

  std::vector<ShapeDef> ownBox;   // only for a body given no shapes
  const std::vector<ShapeDef>& shapes = def.shapes.empty() ? ownBox : def.shapes;
  if (def.shapes.empty()) {
    // A box over the object's own (scaled) size, placed where it is drawn.
    double w = obj->width() * std::fabs(obj->xScale);
    double h = obj->height() * std::fabs(obj->yScale);
    ShapeDef s = ShapeDef::box(w, h);
    s.centerX = (0.5 - obj->anchorX) * w;
    s.centerY = (0.5 - obj->anchorY) * h;
    ownBox.push_back(s);
  }

  for (const ShapeDef& s : shapes) {
    b2FixtureDef fd;
    if (!(s.density >= 0) || !finite(s.density) || !(s.friction >= 0) || !finite(s.friction) ||
        !(s.bounce >= 0) || !finite(s.bounce))
      log("physics", "body \"" + def.name + "\": density, friction and bounce must be finite and >= 0");
    fd.density = nonNeg(s.density);
    fd.friction = nonNeg(s.friction);
    fd.restitution = nonNeg(s.bounce);
    fd.isSensor = s.isSensor;
    fd.filter.groupIndex = static_cast<int16>(s.filter.groupIndex);
    fd.filter.categoryBits = static_cast<uint16>(s.filter.categoryBits);
    fd.filter.maskBits = static_cast<uint16>(s.filter.maskBits);
    b2PolygonShape poly;
    b2CircleShape circle;
    ShapeDef::Type type = s.type;
    if (type == ShapeDef::Type::Polygon) {
      bool ok = s.vertices.size() >= 3 && s.vertices.size() <= b2_maxPolygonVertices;
      for (const Vec2& v : s.vertices) ok = ok && finite(v.x) && finite(v.y);
      if (!ok || !(polygonArea(s.vertices) >= 1.0)) {
        log("physics", "body \"" + def.name + "\": polygon needs 3 to 8 vertices and an area; using a box");
        type = ShapeDef::Type::Box;
      } else {
        b2Vec2 pts[b2_maxPolygonVertices];
        for (std::size_t i = 0; i < s.vertices.size(); ++i)
          pts[i] = toWorld(s.vertices[i].x, s.vertices[i].y);
        poly.Set(pts, static_cast<int32>(s.vertices.size()));
        fd.shape = &poly;
      }
    }
    if (type == ShapeDef::Type::Box) {
      double hw = s.halfWidth, hh = s.halfHeight;
      if (s.type == ShapeDef::Type::Polygon) {   // fallback: the object's size
        hw = obj->width() / 2;
        hh = obj->height() / 2;
      }
      if (!finite(hw)) hw = 0;
      if (!finite(hh)) hh = 0;
      if (hw < kMinExtent || hh < kMinExtent) {
        log("physics", "body \"" + def.name + "\": box smaller than one unit; enlarged");
        hw = std::max(hw, kMinExtent);
        hh = std::max(hh, kMinExtent);
      }
      poly.SetAsBox(static_cast<float>(hw / kScale), static_cast<float>(hh / kScale),
                    toWorld(s.centerX, s.centerY), 0.0f);
      fd.shape = &poly;
    } else if (type == ShapeDef::Type::Circle) {
      double r = finite(s.radius) ? s.radius : 0;
      if (r < kMinExtent) {
        log("physics", "body \"" + def.name + "\": circle radius below one unit; enlarged");
        r = kMinExtent;
      }
      circle.m_radius = static_cast<float>(r / kScale);
      circle.m_p = toWorld(s.centerX, s.centerY);
      fd.shape = &circle;
    }
    b->b2->CreateFixture(&fd);
  }

  obj->body_ = b;
  m.bodies.push_back(std::move(body));
  return b;
}

bool Physics::removeBody(DisplayObject* obj) {
  Impl& m = *impl_;
  if (!obj) return false;
  for (std::size_t i = 0; i < m.bodies.size(); ++i) {
    if (m.bodies[i]->obj_ == obj && m.bodies[i]->objId_ == obj->id()) {
      m.destroyAt(i);
      obj->body_ = nullptr;
      return true;
    }
  }
  return false;
}

JointId Physics::newTouchJoint(DisplayObject* obj, double x, double y) {
  // Numbers are unique for the run, across every Physics.
  static std::uint64_t nextJoint = 1;
  Impl& m = *impl_;
  BodyRec* b = m.find(obj);
  if (!b || !b->b2 || b->type_ != BodyType::Dynamic) {
    log("physics", "touch joint needs an object with a dynamic body");
    return {};
  }
  b2MouseJointDef jd;
  jd.bodyA = m.ground;
  jd.bodyB = b->b2;
  jd.target = toWorld(x, y);
  jd.maxForce = static_cast<float>(1000.0 * std::max(b->b2->GetMass(), 0.001f));
  b2LinearStiffness(jd.stiffness, jd.damping, 5.0f, 0.7f, jd.bodyA, jd.bodyB);
  auto j = std::make_unique<JointRec>();
  j->b2 = static_cast<b2MouseJoint*>(m.world->CreateJoint(&jd));
  j->id_ = JointId{nextJoint++};
  j->ownerId_ = obj->id();
  b->b2->SetAwake(true);
  const JointId id = j->id_;
  m.joints.push_back(std::move(j));
  return id;
}

TouchJoint* Physics::joint(JointId h) const {
  if (!h) return nullptr;
  for (const auto& j : impl_->joints)
    if (j->id_ == h) return j.get();
  return nullptr;
}

void Physics::removeJoint(JointId h) {
  Impl& m = *impl_;
  if (!h) return;
  auto it = std::find_if(m.joints.begin(), m.joints.end(),
                         [&](const std::unique_ptr<JointRec>& j) { return j->id_ == h; });
  if (it == m.joints.end()) return;   // not ours, or already ended
  m.world->DestroyJoint((*it)->b2);   // a live joint implies a world
  m.joints.erase(it);
}

ListenerId Physics::addCollisionListener(std::function<void(const Collision&)> fn) {
  ListenerId id = impl_->nextListener++;
  impl_->listeners.push_back({id, currentOwner(), std::move(fn)});
  return id;
}

void Physics::removeCollisionListener(ListenerId id) {
  auto& ls = impl_->listeners;
  for (auto& l : ls)
    if (l.id == id) l.removed = true;   // erased after delivery; safe from a listener
  if (!impl_->inDelivery)
    ls.erase(std::remove_if(ls.begin(), ls.end(), [](const auto& l) { return !l.live(); }),
             ls.end());
}

void Physics::step(double dtSeconds) {
  Impl& m = *impl_;
  if (!m.world) return;

  // 1. Bodies whose object is gone go with it; moved objects move their body.
  const bool stepping = !m.paused && dtSeconds > 0;
  const float dt = static_cast<float>(dtSeconds);
  for (std::size_t i = 0; i < m.bodies.size();) {
    BodyRec* b = m.bodies[i].get();
    DisplayObject* o = b->object();
    if (!o) {
      m.destroyAt(i);
      continue;
    }
    const double x = o->x, y = o->y, rot = o->rotation;
    if (x != b->lastX_ || y != b->lastY_ || rot != b->lastRot_) {
      if (!finite(x) || !finite(y) || !finite(rot)) {
        // Keep the body where it was; a moving body puts the object back.
        if (!b->warned_)
          log("physics", "body \"" + b->name_ + "\": its object was moved to a place that is not finite");
        b->warned_ = true;
        ++i;
        continue;
      }
      // Finite as floats, so divided down they are too: no check again.
      const b2Vec2 to(static_cast<float>(x / kScale), static_cast<float>(y / kScale));
      const float angle = static_cast<float>(rot / kDegPerRad);
      if (!(b->type_ == BodyType::Kinematic && stepping && m.glide(*b, to, angle, dt)) &&
          !Impl::standsAt(*b->b2, to, angle))
        b->b2->SetTransform(to, angle);
      if (b->type_ != BodyType::Static) b->b2->SetAwake(true);
      b->lastX_ = x;
      b->lastY_ = y;
      b->lastRot_ = rot;
    }
    ++i;
  }
  if (m.paused) return;

  // 2. Step. The collector only records serials; no game code runs in here.
  if (m.beforeWorldStep) m.beforeWorldStep();
  m.world->Step(static_cast<float>(dtSeconds), kVelocityIterations, kPositionIterations);

  // 3. Moving bodies write their place back to their object; gliders get
  // their own velocities back.
  for (auto& bp : m.bodies) {
    BodyRec* b = bp.get();
    if (b->gliding) {
      b->b2->SetLinearVelocity(b->ownVelocity);
      b->b2->SetAngularVelocity(b->ownSpin);
      b->gliding = false;
    }
    if (b->type_ == BodyType::Static || !b->b2->IsAwake()) continue;
    DisplayObject* o = b->obj_;   // alive: checked in 1 and nothing ran since
    const b2Vec2& p = b->b2->GetPosition();
    const double x = p.x * kScale, y = p.y * kScale, rot = b->b2->GetAngle() * kDegPerRad;
    o->x = b->lastX_ = x;
    o->y = b->lastY_ = y;
    o->rotation = b->lastRot_ = rot;
  }

  // 4. Deliver what began during the step. Listeners may add or remove
  // bodies and listeners: each event re-checks both bodies, and listeners
  // added now first hear the next step's events.
  if (m.pending.empty()) return;
  std::swap(m.pending, m.delivering);
  m.inDelivery = true;
  const std::size_t nListeners = m.listeners.size();
  Collision c;
  for (std::size_t ei = 0; ei < m.delivering.size(); ++ei) {
    const PendingContact pc = m.delivering[ei];
    for (std::size_t li = 0; li < nListeners && li < m.listeners.size(); ++li) {
      const BodyRec* ba = m.bySerial(pc.a);
      const BodyRec* bb = m.bySerial(pc.b);
      if (!ba || !bb) break;
      c.object1 = ba->object();
      c.object2 = bb->object();
      if (!c.object1 || !c.object2) break;
      if (li == 0) {   // names are fixed for a body's life: copied once per event
        c.name1 = ba->name_;
        c.name2 = bb->name_;
      }
      Impl::Listener& l = m.listeners[li];
      if (l.live()) {
        // Called in place: a listener that removes itself is only marked,
        // and one added now does not move it (see `listeners`).
        OwnerScope in(l.owner);
        l.fn(c);
      }
    }
  }
  m.delivering.clear();
  m.inDelivery = false;
  auto& ls = m.listeners;
  ls.erase(std::remove_if(ls.begin(), ls.end(), [](const auto& l) { return !l.live(); }), ls.end());
}

std::size_t Physics::bodyCount() const { return impl_->bodies.size(); }
std::size_t Physics::jointCount() const {
  return impl_->joints.size();
}
void Physics::setBeforeWorldStep(std::function<void()> fn) { impl_->beforeWorldStep = std::move(fn); }

b2World* Box2DAccess::world(const Physics& p) { return p.impl_->world.get(); }

std::vector<Body*> Physics::touching(const DisplayObject* obj) const {
  std::vector<Body*> out;
  const Body* b = obj ? obj->body() : nullptr;
  if (!b || !b2of(b)) return out;
  for (b2ContactEdge* e = b2of(b)->GetContactList(); e; e = e->next) {
    if (!e->contact->IsTouching()) continue;
    auto* other = reinterpret_cast<BodyRec*>(e->other->GetUserData().pointer);
    if (other && other->object()) out.push_back(other);
  }
  return out;
}

}  // namespace qm
