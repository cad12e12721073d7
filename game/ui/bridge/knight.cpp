#include "game/ui/bridge/knight.h"

namespace bridge {

void Knight::build() { gfx_ = ctx_.sheets.make(ctx_.view, "knight", "gfx_knight"); }

void Knight::place() {
  if (auto* k = gfx_.get()) {
    k->xScale = k->yScale = 0.5;
    k->y = 0.15 * ctx_.H;
    k->x = ctx_.mirrored ? 0.05 * ctx_.W : 0.95 * ctx_.W;
    if (ctx_.world == 4) {
      k->play();
    } else {
      k->isVisible = false;
      k->alpha = 0;
    }
  }
  dir_ = -1;
}

void Knight::tick() {
  auto* k = gfx_.get();
  if (!k || k->alpha < 1 || !k->isVisible) return;
  const double W = ctx_.W;
  k->x += 0.5 * dir_;
  if (!ctx_.mirrored) {
    if (k->x > W) dir_ = -1;
    else if (k->x < 0.9 * W) dir_ = 1;
  } else {
    if (k->x < 0) dir_ = 1;
    else if (k->x > 0.09 * W) dir_ = -1;
  }
  k->xScale = -0.5 * dir_;
}

}  // namespace bridge
