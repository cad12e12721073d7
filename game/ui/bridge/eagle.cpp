/*
 * Flies one eagle across the bridge and brings it round again from its entry side. The constructor
 * fixes side and speed; build() must come before place(), which needs the sprite, and tick() then
 * keeps to the band place() stored.
 */
#include "game/ui/bridge/eagle.h"

#include <cmath>
#include <string>

namespace bridge {

Eagle::Eagle(const CastContext& ctx, int i)
    : ctx_(ctx),
      i_(i),
      used_(i < ctx.row.num_eagles_on_bridge),
      rightward_((i == 1) != ctx.mirrored),
      speed_(i == 0 ? ctx.row.eagle_1_speed : ctx.row.eagle_2_speed) {}

void Eagle::build() {
  gfx_ = ctx_.sheets.make(ctx_.view, "eagle", "gfx_eagle_" + std::to_string(i_ + 1));
}

void Eagle::place(double bandBottom) {
  const double W = ctx_.W, H = ctx_.H;
  bottom_ = bandBottom;
  top_ = bandBottom - 0.15 * H;
  step_ = -0.5;
  auto* g = gfx_.get();
  g->x = rightward_ ? -0.1 * W : 1.1 * W;
  g->xScale = rightward_ ? 0.15 : -0.15;
  g->y = 0.55 * H;
  g->yScale = 0.15;
  g->isVisible = used_;
  if (used_) g->play();
}

void Eagle::addBody() {
  if (used_) ctx_.addKinematicBody(gfx_.get(), play::Body::Eagle, qm::ShapeDef::box(30, 10, 0, 0, 0).group(-1));
}

void Eagle::tick() {
  auto* g = gfx_.get();
  if (!used_ || !g) return;
  const double W = ctx_.W, freq = ctx_.row.eagle_freq;
  if (rightward_) {
    g->x += speed_;
    if (g->x > W * freq) g->x = -0.1 * W;
  } else {
    g->x -= speed_;
    if (g->x < W - W * freq) g->x = 1.1 * W;
  }
  // With H 480 and a band bottom of 370 the top is 298. The start, 264, lies above it, so the
  // first tick turns the step to +0.5 and the eagle sinks in.
  g->y += step_;
  // Turn back into the band; outside it the step points home.
  if (g->y < top_) step_ = std::fabs(step_);
  else if (g->y > bottom_) step_ = -std::fabs(step_);
}

void Eagle::hide() {
  if (auto* g = gfx_.get()) g->isVisible = false;
}

}  // namespace bridge
