// Every creature and hazard of the bridge, made fresh at each show from the
// level's row. Eagles, oinkers, bugs, spikes, fireballs and the world-5
// pitchforks kill; the trap door takes the floor away; the flyer, the
// world-4 knight and the pit creatures are scenery.
//
// The bridge builds each one's objects at its place in the drawing order,
// then calls the set as a whole: place, start, bodies, tick, stop.
#pragma once
#include <array>

#include "game/ui/bridge/bug.h"
#include "game/ui/bridge/context.h"
#include "game/ui/bridge/eagle.h"
#include "game/ui/bridge/fireball.h"
#include "game/ui/bridge/flyer.h"
#include "game/ui/bridge/knight.h"
#include "game/ui/bridge/oinker.h"
#include "game/ui/bridge/pit.h"
#include "game/ui/bridge/pitchforks.h"
#include "game/ui/bridge/spike.h"
#include "game/ui/bridge/trap_door.h"

namespace bridge {

struct Cast {
  explicit Cast(CastContext context);
  Cast(const Cast&) = delete;
  Cast& operator=(const Cast&) = delete;

  // At rest for the level, once the view is built: the hazards first (the
  // eagles' band sits on the trap door), then the creatures.
  void placeHazards();
  void placeCreatures();   // and the world's flyer, above everything built so far
  // The cycles begin: the flyer's passes, the pit creature's rises, the
  // spikes' rhythms (at 750, 500 and 250 ms) and the trap door's swings.
  void start();
  // Each spike's first step after its delay (spike 3 first when d3 is the shortest).
  void armSpikes(double d3, double d2, double d1);
  void addCreatureBodies();   // the used oinkers', eagles' and bugs' bodies, where missing
  void addHazardBodies();     // the walkway, the spike masks, the fireballs
  // One tick of everything that moves by script.
  void tick();
  void stopHazards();         // spikes and trap door stop where they are

  CastContext ctx;            // first: everything below keeps a reference to it
  Knight knight;
  PitCreature gator, maneater, fireBird;
  Flyer flyer;
  Pitchforks pitchforks;
  TrapDoor trapDoor;
  std::array<Spike, 3> spikes;
  std::array<Eagle, 2> eagles;
  std::array<Bug, 2> bugs;
  std::array<Oinker, 2> oinkers;
  Fireballs fireballs;
};

}  // namespace bridge
