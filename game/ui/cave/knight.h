// The knight: a clockwise patrol of a rectangle inset by the level's margin
// r from the floor's sides and bottom, facing the way it walks; kills on
// contact.
#pragma once
#include "engine/physics.h"
#include "engine/sprite.h"
#include "game/ui/cave/creature.h"
#include "game/ui/play/sheets.h"
#include "game/util/level_mapper.h"

namespace cave {

enum class KnightState { Right, Down, Left, Up };   // the leg of the patrol it walks
const char* to_string(KnightState s);

class Knight : public FloorCreature {
 public:
  static constexpr const char* kKiller = "knight";
  static bool in(const level_mapper::LevelRow& row) { return row.num_of_knights_in_cave > 0; }

  // gfx_knight_1 in `view`, with its body "knight".
  Knight(qm::Physics& physics, play::Sheets& sheets, qm::Group& view, const level_mapper::LevelRow& row,
         Area area);

  // At the patrol's top left corner, facing right; its first leg is
  // "left" on an unmirrored level and "right" on a mirrored one.
  void place(bool mirrored);
  // One frame of the patrol of r W .. W - r W across and 0.45 H + r H ..
  // H - r H down. A leg entered in a frame is also walked in that frame
  // when its row comes later in the order right, down, left, up.
  void tick();

  KnightState state() const { return state_; }

 private:
  Area area_;
  double speed_, radius_;   // units per frame; the margin r (fraction of W and H)
  KnightState state_ = KnightState::Left;
};

}  // namespace cave
