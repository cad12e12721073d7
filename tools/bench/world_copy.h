// The benchmarks' floor: a bare b2World holding copies of every body of a
// live engine world (type, place, angle, velocities, gravity scale, fixed
// rotation, every fixture with its density, friction, bounce, filter and
// sensor flag) and the same sleeping rule, stepped as the engine steps it.
#pragma once
#include <box2d/box2d.h>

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

}  // namespace qmbench
