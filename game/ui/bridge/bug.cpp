#include "game/ui/bridge/bug.h"

#include <cmath>
#include <string>

namespace bridge {

Bug::Bug(const CastContext& ctx, int i)
    : ctx_(ctx),
      i_(i),
      used_(i < ctx.row.num_bugs_on_bridge),
      speed_(i == 0 ? ctx.row.bug_1_speed : ctx.row.bug_2_speed),
      reversed_(i == 0 ? ctx.row.bug_1_reversed : ctx.row.bug_2_reversed) {
  const double x = i == 0 ? ctx.row.bug_1_x : ctx.row.bug_2_x;
  x0_ = ctx.mirrored ? ctx.W - x * ctx.W : x * ctx.W;
}

void Bug::build() {
  gfx_ = ctx_.sheets.make(ctx_.view, "bug", "gfx_bug_" + std::to_string(i_ + 1));
}

void Bug::place() {
  const double H = ctx_.H;
  angle_ = 0;
  counter_ = 0;
  auto* g = gfx_.get();
  g->x = x0_;
  g->y = reversed_ ? 0.57 * H : 0.5 * H;
  g->xScale = ctx_.mirrored ? -0.25 : 0.25;
  g->yScale = 0.25;
  g->isVisible = used_;
  if (used_) g->play();
}

void Bug::addBody() {
  if (used_) ctx_.addKinematicBody(gfx_.get(), play::Body::Bug, qm::ShapeDef::circle(8, 0, 0, 0).group(-1));
}

void Bug::tick() {
  ++counter_;
  auto* g = gfx_.get();
  if (used_ && g && speed_ > 0 && std::fmod(static_cast<double>(counter_), speed_) == 0) {
    const double H = ctx_.H;
    if (!reversed_) {
      angle_ += 0.15;
      if (angle_ > 360) {
        angle_ = 0;
        g->x = x0_;
        g->y = 0.5 * H;
      }
    } else {
      angle_ -= 0.15;
      if (angle_ < 0) {
        angle_ = 360;
        g->x = x0_;
        g->y = 0.57 * H;
      }
    }
    g->x += 2.5 * std::cos(angle_);
    g->y += 5 * std::sin(angle_);
  }
  if (counter_ > 100) counter_ = 0;
}

}  // namespace bridge
