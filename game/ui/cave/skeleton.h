// A skeleton: it stands where the level's row puts it (not mirrored). A
// vertical one guards a column of the floor: each time the hero is dragged
// across it, it runs down it, or back up again. Kills on contact.
#pragma once
#include "engine/physics.h"
#include "engine/sprite.h"
#include "game/ui/cave/creature.h"
#include "game/ui/play/sheets.h"
#include "game/util/level_mapper.h"

namespace cave {

// Empty: not yet run (or back up); Wait: down, until the next crossing.
enum class SkeletonState { Empty, RunThere, Wait, RunBack };
const char* to_string(SkeletonState s);

class Skeleton : public FloorCreature {
 public:
  static constexpr const char* kKiller = "skeleton";
  // How many the level's cave has (0..2).
  static int count(const level_mapper::LevelRow& row);

  // Skeleton `index` (0: gfx_skeleton_1 with body "skeleton_1", 1:
  // gfx_skeleton_2 with "skeleton_2") of the row, in `view`.
  Skeleton(int index, qm::Physics& physics, play::Sheets& sheets, qm::Group& view,
           const level_mapper::LevelRow& row, Area area);

  // At its place of the row, not running.
  void place();
  // One frame of the guard, with the hero's centre at `heroX` and the
  // previous move of the finger at `lastTouchX`: the hero is crossing the
  // column when the two lie on either side of it. A horizontal skeleton
  // never moves.
  void tick(double heroX, double lastTouchX);
  // Its run stops where it is (a death).
  void freeze() { sprite_->pause(); }

  SkeletonState state() const { return state_; }

 private:
  int index_;
  Area area_;
  double placement_, speed_;   // fraction of W (vertical) or of H; units per frame
  bool vertical_;
  double bottomTurn_ = 0, topTurn_ = 0;   // content y where the runs end
  SkeletonState state_ = SkeletonState::Empty;
};

}  // namespace cave
