#include "game/ui/cave/spider.h"

#include <algorithm>

namespace cave {

Spider::Spider(qm::Physics& physics, play::Sheets& sheets, qm::Group& view, const level_mapper::LevelRow& row,
               Area area)
    : FloorCreature(physics, sheets.make(view, "spider", "gfx_spider")), area_(area), speed_(row.spider_speed) {
  sprite_->xScale = sprite_->yScale = 0.5;
  physics_.addBody(sprite_, kinematic_box(32, 16, play::Body::Spider));
}

void Spider::place() {
  sprite_->x = 0.5 * area_.W;
  sprite_->y = 0.75 * area_.H;
  vx_ = speed_;
  vy_ = speed_ / 2;
  sprite_->play();
}

void Spider::tick() {
  qm::Sprite* s = sprite_;
  const double W = area_.W, H = area_.H;
  s->x += vx_;
  if (s->x >= W || s->x <= 0) {
    vx_ = -vx_;
    s->xScale = -s->xScale;
  }
  s->y += vy_;
  if (s->y >= H || s->y <= 0.6 * H) vy_ = -vy_;
  s->y = std::clamp(s->y, 0.6 * H, H);
}

}  // namespace cave
