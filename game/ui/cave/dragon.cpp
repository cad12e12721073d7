/*
 * Flies one sprite to and fro and decides when it shows. The constructor picks a look and leaves
 * the sprite hidden; place() starts the flight, then tick() moves, turns and shows it. tick() uses
 * the plain pointer, which remove() leaves set, so no tick may follow remove().
 */
#include "game/ui/cave/dragon.h"

namespace cave {

namespace {

// The dragon's look by level: the first matching row.
struct Look {
  const char* sheet;
  double scale, height;   // height: fraction of H
  bool tilts;
};
// World and level are tested together in each row, so level 34 in world 3 gets "red_dragon", not
// "twin".
Look look_of(int level, int world) {
  if (world == 2 || level == 30) return {"bee", 0.5, 0.16, true};
  if (world == 3 || level == 31) return {"red_dragon", 0.5, 0.2, false};
  if (world == 4 || level == 32) return {"greenie", 0.55, 0.2, false};
  if (level == 34) return {"twin", 0.65, 0.22, true};
  return {"dragon", 0.7, 0.2, false};
}

}  // namespace

const char* Dragon::sheet_of(int level, int world) { return look_of(level, world).sheet; }

Dragon::Dragon(play::Sheets& sheets, qm::Group& layer, const level_mapper::LevelRow& row, int level, int world,
               Area area)
    : area_(area), visible_(row.dragon_visible) {
  const Look look = look_of(level, world);
  qm::Sprite* d = sheets.make(layer, look.sheet, "gfx_dragon");
  d->xScale = d->yScale = look.scale;
  d->y = look.height * area.H;
  d->isVisible = false;
  tilts_ = look.tilts;
  sprite_ = d;
  raw_ = d;
}

void Dragon::place() {
  raw_->x = 0;
  speed_ = 5;
  raw_->play();
}

void Dragon::tick(bool heroWaiting, bool heroDead) {
  qm::Sprite* d = raw_;
  d->x += speed_;
  if (d->x > area_.W || d->x < 0) {
    // With W = 480, x reaches 485 before turning; the next step lands on 480, which does not turn
    // it again.
    speed_ = -speed_;
    d->xScale = -d->xScale;
    d->setFrame(1);
    d->play();
  }
  if (tilts_) d->rotation = d->xScale < 0 ? -15 : 15;
  // While the hero waits, visibility stays as appear() or hide() left it.
  if (!heroWaiting) d->isVisible = heroDead ? false : visible_;
}

void Dragon::appear() {
  if (visible_) raw_->isVisible = true;
}

void Dragon::hide() {
  if (auto* d = sprite_.get()) d->isVisible = false;
}

void Dragon::remove() {
  if (auto* d = sprite_.get()) d->removeSelf();
  sprite_.reset();
}

}  // namespace cave
