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
#pragma once
#include <box2d/box2d.h>

#include <cmath>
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

}  // namespace qmbench
