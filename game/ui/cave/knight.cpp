/*
 * Walks a sprite with a kinematic body round a rectangle, one leg per state. The constructor takes
 * speed and margin from the level's row, place() sets the corner and first leg, and each tick()
 * steps the sprite and changes state once it has passed an edge.
 */
#include "game/ui/cave/knight.h"

namespace cave {

const char* to_string(KnightState s) {
  switch (s) {
    case KnightState::Right: return "right";
    case KnightState::Down: return "down";
    case KnightState::Left: return "left";
    case KnightState::Up: return "up";
  }
  return "";
}

Knight::Knight(qm::Physics& physics, play::Sheets& sheets, qm::Group& view, const level_mapper::LevelRow& row,
               Area area)
    : FloorCreature(physics, sheets.make(view, "knight", "gfx_knight_1")),
      area_(area),
      speed_(row.knight_1_speed),
      radius_(row.knight_1_radius) {
  physics_.addBody(sprite_, kinematic_box(20, 40, play::Body::Knight));
}

void Knight::place(bool mirrored) {
  const double r = radius_;
  sprite_->x = r * area_.W;
  sprite_->y = 0.5 * area_.H + r * area_.H;
  sprite_->xScale = -1;
  sprite_->yScale = 1;
  // Starting on the left edge, a first leg of Left passes it in one step and turns to Up within
  // the same tick.
  state_ = mirrored ? KnightState::Right : KnightState::Left;
  sprite_->play();
}

void Knight::tick() {
  qm::Sprite* k = sprite_;
  const double W = area_.W, H = area_.H, r = radius_, s = speed_;
  // Separate ifs, not else-if, let a new leg start in the same frame; only Up to Right waits for
  // the next tick.
  if (state_ == KnightState::Right) {
    k->x += s;
    if (k->x > W - r * W) state_ = KnightState::Down;
  }
  if (state_ == KnightState::Down) {
    k->y += s;
    if (k->y > H - r * H) {
      state_ = KnightState::Left;
      k->xScale = 1;
    }
  }
  if (state_ == KnightState::Left) {
    k->x -= s;
    if (k->x < r * W) state_ = KnightState::Up;
  }
  if (state_ == KnightState::Up) {
    k->y -= s;
    if (k->y < 0.45 * H + r * H) {
      state_ = KnightState::Right;
      k->xScale = -1;
    }
  }
}

}  // namespace cave
