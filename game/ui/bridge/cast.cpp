#include "game/ui/bridge/cast.h"

namespace bridge {

Cast::Cast(CastContext context)
    : ctx(std::move(context)),
      knight(ctx),
      gator(ctx, PitCreature::Kind::Gator),
      maneater(ctx, PitCreature::Kind::Maneater),
      fireBird(ctx, PitCreature::Kind::FireBird),
      flyer(ctx),
      pitchforks(ctx, flyer),
      trapDoor(ctx),
      spikes{Spike(ctx, 1), Spike(ctx, 2), Spike(ctx, 3)},
      eagles{Eagle(ctx, 0), Eagle(ctx, 1)},
      bugs{Bug(ctx, 0), Bug(ctx, 1)},
      oinkers{Oinker(ctx, 0), Oinker(ctx, 1)},
      fireballs(ctx) {}

void Cast::placeHazards() {
  for (auto& s : spikes) s.place();
  trapDoor.place();
  fireballs.park();
}

void Cast::placeCreatures() {
  knight.place();
  gator.place();
  maneater.place();
  fireBird.place();
  pitchforks.place();
  for (auto& e : eagles) e.place(trapDoor.top());
  for (auto& o : oinkers) o.place();
  for (auto& b : bugs) b.place();
  flyer.make();
}

void Cast::start() {
  flyer.start();
  gator.start();
  maneater.start();
  fireBird.start();
  armSpikes(250, 500, 750);
  trapDoor.arm();
}

void Cast::armSpikes(double d3, double d2, double d1) {
  const double delays[3] = {d1, d2, d3};
  for (int n = 3; n >= 1; --n) spikes[n - 1].arm(delays[n - 1], d1);
}

void Cast::addCreatureBodies() {
  for (auto& o : oinkers) o.addBody();
  for (auto& e : eagles) e.addBody();
  for (auto& b : bugs) b.addBody();
}

void Cast::addHazardBodies() {
  trapDoor.addBodies();
  for (auto& s : spikes) s.addBody();
  fireballs.addBodies();
}

void Cast::tick() {
  knight.tick();
  fireballs.throwDue();
  pitchforks.tick(trapDoor.active());
  for (auto& o : oinkers) o.tick();
  for (auto& e : eagles) e.tick();
  for (auto& b : bugs) b.tick();
  fireballs.settle();
  for (auto& s : spikes) s.tick();
}

void Cast::stopHazards() {
  trapDoor.stop();
  for (auto& s : spikes) s.stop();
}

}  // namespace bridge
