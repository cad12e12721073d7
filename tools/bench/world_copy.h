// The benchmarks' floor: a bare b2World holding copies of every body of a
// live engine world (type, place, angle, velocities, gravity scale, fixed
// rotation, every fixture with its density, friction, bounce, filter and
// sensor flag) and the same sleeping rule, stepped as the engine steps it.
//
// A floor stepped on its own lets its bodies fall asleep and never sees the
// game's moves. Recording replays them: each step of the game's world is
// recorded as the world stands right before it is stepped (every body's
// place, angle, velocities and wakefulness), and the copy is brought to
// that state before each of its own steps: only what differs (a body the
// game moved by hand, a velocity it set) is set, the rest follows from the
// copy's own stepping.
//
// Two floors are built from these. The first (copyBodies, record, apply)
// copies bodies only, matches them by their place in the body list, and
// brings the copy to each recorded state outside the timed region, so it
// times the world step alone. The second (Recording, Replay), the fair one
// for a game that drags a body on a touch joint and puts bodies in place by
// hand, follows bodies by the engine's own number for them, makes and
// destroys them as the game did, holds the touch joints too, and times what
// a program made of bare Box2D calls would do each frame: the calls that
// make the frame's moves (a body made or destroyed, put in place, its
// velocity set, a joint's target moved), worked out untimed (plan), then
// the step (measuredMovesAndStep).
#pragma once
#include <box2d/box2d.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qmbench {

inline void copyBodies(const b2World& src, b2World& dst) {
  dst.SetAllowSleeping(src.GetAllowSleeping());
  for (const b2Body* s = src.GetBodyList(); s; s = s->GetNext()) {
    b2BodyDef bd;
    bd.type = s->GetType();
    bd.position = s->GetPosition();
    bd.angle = s->GetAngle();
    bd.linearVelocity = s->GetLinearVelocity();
    bd.angularVelocity = s->GetAngularVelocity();
    bd.gravityScale = s->GetGravityScale();
    bd.fixedRotation = s->IsFixedRotation();
    b2Body* d = dst.CreateBody(&bd);
    for (const b2Fixture* f = s->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.density = f->GetDensity();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.filter = f->GetFilterData();
      fd.isSensor = f->IsSensor();
      d->CreateFixture(&fd);
    }
  }
}

struct BodyState {
  b2Vec2 p, v;
  float a, w;
  bool awake;
};
using WorldState = std::vector<BodyState>;   // in body-list order

inline WorldState record(const b2World& w) {
  WorldState out;
  for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext())
    out.push_back({b->GetPosition(), b->GetLinearVelocity(), b->GetAngle(), b->GetAngularVelocity(),
                   b->IsAwake()});
  return out;
}

// The copy's bodies in the source's body-list order (CreateBody prepends,
// so the copy's list runs the other way).
inline std::vector<b2Body*> bodiesInSourceOrder(b2World& copy) {
  std::vector<b2Body*> v;
  for (b2Body* b = copy.GetBodyList(); b; b = b->GetNext()) v.push_back(b);
  return {v.rbegin(), v.rend()};
}

// Brings the copy to `s` where it differs by more than a float's drift.
inline void apply(const WorldState& s, const std::vector<b2Body*>& bodies) {
  constexpr float kEps = 1e-4f;
  const std::size_t n = std::min(s.size(), bodies.size());
  for (std::size_t i = 0; i < n; ++i) {
    b2Body* b = bodies[i];
    const BodyState& t = s[i];
    if (b->GetType() == b2_staticBody) continue;
    if ((b->GetPosition() - t.p).LengthSquared() > kEps * kEps || std::fabs(b->GetAngle() - t.a) > kEps)
      b->SetTransform(t.p, t.a);
    if ((b->GetLinearVelocity() - t.v).LengthSquared() > kEps * kEps) b->SetLinearVelocity(t.v);
    if (std::fabs(b->GetAngularVelocity() - t.w) > kEps) b->SetAngularVelocity(t.w);
    if (b->IsAwake() != t.awake) b->SetAwake(t.awake);
  }
}

// ---- The floor with joints and with the moves timed ------------------------
//
// The game's world gains and loses bodies while it plays (a fireball
// thrown, an item placed), so this replay follows bodies by the engine's
// number for them (a key that is never reused), not by their place in the
// body list, and makes and destroys bodies in the copy as the game did.

using KeyOf = std::uint64_t (*)(const b2Body&);

// What it takes to make a body of the recording again.
struct BodyTemplate {
  b2BodyDef def;   // type and flags; the place comes from the frame
  struct Fixture {
    b2FixtureDef def;
    b2CircleShape circle;
    b2PolygonShape polygon;
    bool isCircle = false;
  };
  std::vector<Fixture> fixtures;
};

struct KeyedState {
  std::uint64_t key;
  BodyState s;
};
// One recorded step: every body as it stood right before the world was
// stepped, and the touch joints' targets (by the key of the dragged body).
struct Frame {
  std::vector<KeyedState> bodies;
  std::vector<std::pair<std::uint64_t, b2Vec2>> targets;
};

struct JointTemplate {
  std::uint64_t keyA = 0, keyB = 0;
  b2Vec2 localAnchorB{0.0f, 0.0f};
  float maxForce = 0, stiffness = 0, damping = 0;
};

class Recording {
 public:
  explicit Recording(KeyOf key) : key_(key) {}

  // Call right before each step of the recorded world.
  void capture(const b2World& w) {
    Frame f;
    for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
      const std::uint64_t k = key_(*b);
      if (!templates.count(k)) templates.emplace(k, templateOf(*b));
      f.bodies.push_back({k, {b->GetPosition(), b->GetLinearVelocity(), b->GetAngle(), b->GetAngularVelocity(),
                              b->IsAwake()}});
    }
    std::vector<JointTemplate> js;
    for (const b2Joint* j = w.GetJointList(); j; j = j->GetNext()) {
      if (j->GetType() != e_mouseJoint) continue;
      const auto* mj = static_cast<const b2MouseJoint*>(j);
      b2Body* a = const_cast<b2Joint*>(j)->GetBodyA();
      b2Body* b = const_cast<b2Joint*>(j)->GetBodyB();
      js.push_back({key_(*a), key_(*b), b->GetLocalPoint(mj->GetAnchorB()), mj->GetMaxForce(), mj->GetStiffness(),
                    mj->GetDamping()});
      f.targets.push_back({key_(*b), mj->GetTarget()});
    }
    if (frames.empty()) joints = js;
    else if (js.size() != joints.size()) jointsChanged = true;
    for (std::size_t i = 0; i < js.size() && i < joints.size(); ++i)
      if (js[i].keyA != joints[i].keyA || js[i].keyB != joints[i].keyB) jointsChanged = true;
    frames.push_back(std::move(f));
  }

  std::vector<Frame> frames;
  std::unordered_map<std::uint64_t, BodyTemplate> templates;
  std::vector<JointTemplate> joints;   // as in the first frame
  bool jointsChanged = false;          // the replay needs the same joints throughout

 private:
  static BodyTemplate templateOf(const b2Body& b) {
    BodyTemplate t;
    t.def.type = b.GetType();
    t.def.gravityScale = b.GetGravityScale();
    t.def.fixedRotation = b.IsFixedRotation();
    t.def.bullet = b.IsBullet();
    t.def.enabled = b.IsEnabled();
    t.def.linearDamping = b.GetLinearDamping();
    t.def.angularDamping = b.GetAngularDamping();
    t.def.allowSleep = b.IsSleepingAllowed();
    for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
      BodyTemplate::Fixture x;
      x.def.density = f->GetDensity();
      x.def.friction = f->GetFriction();
      x.def.restitution = f->GetRestitution();
      x.def.filter = f->GetFilterData();
      x.def.isSensor = f->IsSensor();
      if (f->GetType() == b2Shape::e_circle) {
        x.circle = *static_cast<const b2CircleShape*>(f->GetShape());
        x.isCircle = true;
      } else {
        x.polygon = *static_cast<const b2PolygonShape*>(f->GetShape());
      }
      t.fixtures.push_back(x);
    }
    // Box2D lists fixtures newest first: make them again oldest first.
    return {t.def, {t.fixtures.rbegin(), t.fixtures.rend()}};
  }
  KeyOf key_;
};

// One Box2D call of a frame's moves.
struct Move {
  enum Kind { Destroy, Create, Place, Velocity, Spin, Awake, Target } kind;
  b2Body* body = nullptr;
  b2MouseJoint* joint = nullptr;
  b2Vec2 v{0.0f, 0.0f};   // place, velocity or target
  float a = 0;            // angle or spin
  bool awake = false;
  const BodyTemplate* made = nullptr;   // Create: what, placed by `state`, into `slot`
  BodyState state{};
  b2Body** slot = nullptr;
};
using Moves = std::vector<Move>;

// A world replaying a Recording.
class Replay {
 public:
  // The world holds the first frame's bodies and joints, made untimed.
  Replay(const Recording& r, b2Vec2 gravity, bool allowSleeping) : rec_(r), world(gravity) {
    world.SetAllowSleeping(allowSleeping);
    Moves first;
    plan(0, first);
    run(first);
    for (const JointTemplate& j : r.joints) {
      b2Body* a = bodies_[j.keyA];
      b2Body* b = bodies_[j.keyB];
      if (!a || !b) continue;
      b2MouseJointDef jd;
      jd.bodyA = a;
      jd.bodyB = b;
      jd.target = b->GetWorldPoint(j.localAnchorB);
      jd.maxForce = j.maxForce;
      jd.stiffness = j.stiffness;
      jd.damping = j.damping;
      joints_.push_back({j.keyB, static_cast<b2MouseJoint*>(world.CreateJoint(&jd))});
    }
    Moves targets;
    plan(0, targets);
    run(targets);
  }
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  // The calls that bring the world to frame `i` where it differs by more
  // than a float's drift (the rule apply() follows), into `out`.
  void plan(std::size_t i, Moves& out) {
    constexpr float kEps = 1e-4f;
    out.clear();
    const Frame& f = rec_.frames[i];
    seen_.clear();
    for (const KeyedState& k : f.bodies) seen_[k.key] = true;
    for (auto it = bodies_.begin(); it != bodies_.end();) {
      if (!seen_.count(it->first)) {
        out.push_back({Move::Destroy, it->second});
        it = bodies_.erase(it);
      } else {
        ++it;
      }
    }
    for (const KeyedState& k : f.bodies) {
      auto it = bodies_.find(k.key);
      if (it == bodies_.end()) {
        auto& slot = bodies_[k.key];
        slot = nullptr;
        Move m{Move::Create};
        m.made = &rec_.templates.at(k.key);
        m.state = k.s;
        m.slot = &slot;
        out.push_back(m);
        continue;
      }
      b2Body* b = it->second;
      const BodyState& t = k.s;
      if (b->GetType() == b2_staticBody) continue;
      if ((b->GetPosition() - t.p).LengthSquared() > kEps * kEps || std::fabs(b->GetAngle() - t.a) > kEps)
        out.push_back({Move::Place, b, nullptr, t.p, t.a});
      if ((b->GetLinearVelocity() - t.v).LengthSquared() > kEps * kEps)
        out.push_back({Move::Velocity, b, nullptr, t.v});
      if (std::fabs(b->GetAngularVelocity() - t.w) > kEps) out.push_back({Move::Spin, b, nullptr, {}, t.w});
      if (b->IsAwake() != t.awake) out.push_back({Move::Awake, b, nullptr, {}, 0, t.awake});
    }
    for (const auto& [key, target] : f.targets)
      for (const auto& [jk, j] : joints_)
        if (jk == key && !(j->GetTarget() == target)) out.push_back({Move::Target, nullptr, j, target});
  }

  // The moves, as measuredMovesAndStep makes them (untimed here).
  void run(const Moves& moves) { makeMoves(moves, world); }

  static void makeMoves(const Moves& moves, b2World& w) {
    for (const Move& m : moves) {
      switch (m.kind) {
        case Move::Destroy: w.DestroyBody(m.body); break;
        case Move::Create: {
          b2BodyDef d = m.made->def;
          d.position = m.state.p;
          d.angle = m.state.a;
          d.linearVelocity = m.state.v;
          d.angularVelocity = m.state.w;
          d.awake = m.state.awake;
          b2Body* b = w.CreateBody(&d);
          for (const BodyTemplate::Fixture& f : m.made->fixtures) {
            b2FixtureDef fd = f.def;
            fd.shape = f.isCircle ? static_cast<const b2Shape*>(&f.circle) : &f.polygon;
            b->CreateFixture(&fd);
          }
          *m.slot = b;
          break;
        }
        case Move::Place: m.body->SetTransform(m.v, m.a); break;
        case Move::Velocity: m.body->SetLinearVelocity(m.v); break;
        case Move::Spin: m.body->SetAngularVelocity(m.a); break;
        case Move::Awake: m.body->SetAwake(m.awake); break;
        case Move::Target: m.joint->SetTarget(m.v); break;
      }
    }
  }

 private:
  const Recording& rec_;
  std::unordered_map<std::uint64_t, b2Body*> bodies_;
  std::unordered_map<std::uint64_t, bool> seen_;
  std::vector<std::pair<std::uint64_t, b2MouseJoint*>> joints_;

 public:
  b2World world;
};

// The timed unit of the second floor: the frame's moves, then the step.
[[gnu::noinline]] inline void measuredMovesAndStep(const Moves& moves, b2World& w) {
  Replay::makeMoves(moves, w);
  w.Step(1.0f / 60, 8, 3);
}

}  // namespace qmbench
