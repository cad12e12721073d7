// The orge: it waits at the exit door and, while play is on, walks after
// the hero at the level's speed, facing it; kills on contact.
#pragma once
#include "engine/physics.h"
#include "engine/sprite.h"
#include "game/ui/cave/creature.h"
#include "game/ui/play/sheets.h"
#include "game/util/level_mapper.h"

namespace cave {

class Orge : public FloorCreature {
 public:
  static constexpr const char* kKiller = "orge";
  static bool in(const level_mapper::LevelRow& row) { return row.num_of_orges_in_cave == 1; }

  // gfx_orge in `view`, with its body "orge".
  Orge(qm::Physics& physics, play::Sheets& sheets, qm::Group& view, const level_mapper::LevelRow& row,
       Area area);

  // At its home (the exit door, content units), facing into the cave.
  void place(double homeX, double homeY, bool mirrored);
  // Back at its home (a retry); it keeps the way it faces.
  void goHome();
  // One frame. While play is held (`held`: the hero dead, waiting in the
  // door or through the exit) it stands still, its walk paused; otherwise
  // it turns to the hero (when more than 5 units off it across), steps
  // towards it and stays on the floor (0.05 W .. 0.95 W, 0.54 H .. 0.925 H).
  void tick(const qm::DisplayObject& hero, bool held);

 private:
  Area area_;
  double speed_;
  double homeX_ = 0, homeY_ = 0;
};

}  // namespace cave
