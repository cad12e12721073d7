// The spider: it bounces over the lower part of the floor at the level's
// speed, turning to face the way it goes across, and kills on contact.
#pragma once
#include "engine/physics.h"
#include "engine/sprite.h"
#include "game/ui/cave/creature.h"
#include "game/ui/play/sheets.h"
#include "game/util/level_mapper.h"

namespace cave {

class Spider : public FloorCreature {
 public:
  static constexpr const char* kKiller = "spider";   // the console's "the spider just got you"
  // Whether the level's cave has one.
  static bool in(const level_mapper::LevelRow& row) { return row.num_of_spiders_in_cave > 0; }

  // gfx_spider in `view`, with its body "spider".
  Spider(qm::Physics& physics, play::Sheets& sheets, qm::Group& view, const level_mapper::LevelRow& row,
         Area area);

  // In the middle of the lower floor, heading right and down, legs going.
  void place();
  // One frame: a step on each axis, bouncing off the sides and off the
  // band 0.6 H .. H it keeps to.
  void tick();

 private:
  Area area_;
  double speed_;
  double vx_ = 0, vy_ = 0;
};

}  // namespace cave
