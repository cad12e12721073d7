#include "game/ui/cave/orge.h"

#include <algorithm>

namespace cave {

Orge::Orge(qm::Physics& physics, play::Sheets& sheets, qm::Group& view, const level_mapper::LevelRow& row,
           Area area)
    : FloorCreature(physics, sheets.make(view, "orge", "gfx_orge")), area_(area), speed_(row.orge_speed) {
  physics_.addBody(sprite_, kinematic_box(16, 40, play::Body::Orge));
}

void Orge::place(double homeX, double homeY, bool mirrored) {
  homeX_ = homeX;
  homeY_ = homeY;
  sprite_->xScale = mirrored ? -0.75 : 0.75;
  sprite_->yScale = 0.75;
  goHome();
}

void Orge::goHome() {
  sprite_->x = homeX_;
  sprite_->y = homeY_;
}

void Orge::tick(const qm::DisplayObject& hero, bool held) {
  qm::Sprite* o = sprite_;
  if (held) {
    if (o->isPlaying()) o->pause();
    return;
  }
  if (!o->isPlaying()) o->play();
  if (o->x < hero.x - 5) o->xScale = 0.75;
  else if (o->x > hero.x + 5) o->xScale = -0.75;
  chase_step(*o, hero.x, hero.y, speed_);
  o->y = std::clamp(o->y, 0.54 * area_.H, 0.925 * area_.H);
  o->x = std::clamp(o->x, 0.05 * area_.W, 0.95 * area_.W);
}

}  // namespace cave
