#include "game/ui/bridge/oinker.h"

#include <string>

#include "game/ui/play/props.h"

namespace bridge {

using play::Props;

Oinker::Oinker(const CastContext& ctx, int i)
    : ctx_(ctx),
      i_(i),
      used_(i < ctx.row.num_oinkers),
      startX_((i == 0 ? ctx.row.oinker_1_start_pos : ctx.row.oinker_2_start_pos) * ctx.W),
      stopX_((i == 0 ? ctx.row.oinker_1_stop_pos : ctx.row.oinker_2_stop_pos) * ctx.W),
      speed_(i == 0 ? ctx.row.oinker_1_speed : ctx.row.oinker_2_speed) {}

void Oinker::build() {
  gfx_ = ctx_.sheets.make(ctx_.view, "oinker", "gfx_oinker_" + std::to_string(i_ + 1));
}

void Oinker::place() {
  state_ = OinkerState::Left;
  auto* g = gfx_.get();
  g->x = startX_;
  g->y = 0.69 * ctx_.H;
  g->alpha = 1;
  g->xScale = 1;
  g->isVisible = used_;
}

void Oinker::addBody() {
  if (used_) ctx_.addKinematicBody(gfx_.get(), play::Body::Oink, qm::ShapeDef::box(40, 20, 0, 0, 0).group(-1));
}

void Oinker::trot() {
  if (!used_) return;
  if (auto* g = gfx_.get()) g->play();
}

void Oinker::tick() {
  auto* g = gfx_.get();
  if (!used_ || !g) return;
  bool jump = false;
  switch (state_) {
    case OinkerState::Left:
      g->x -= speed_;
      jump = g->x < stopX_;
      break;
    case OinkerState::Reversed:
      g->x += speed_;
      jump = g->x > startX_;
      break;
    case OinkerState::JumpDown: {
      // Coming down: it lands facing the other way and trots on.
      g->rotation = -15 * g->xScale;
      state_ = OinkerState::Wait;
      ctx_.tween(g, Props().y(0.69 * ctx_.H), 350, 0, qm::Easing::Linear, [this] {
        auto* gg = gfx_.get();
        if (!gg) return;
        state_ = gg->xScale == -1 ? OinkerState::Left : OinkerState::Reversed;
        gg->xScale = -gg->xScale;
        gg->rotation = 0;
        gg->play();
      });
      break;
    }
    case OinkerState::JumpUp:
    case OinkerState::Wait:
      break;   // a tween is running
  }
  if (jump) hop();
}

// Up with the hop frame; at the top the way down begins on the next tick.
void Oinker::hop() {
  auto* g = gfx_.get();
  state_ = OinkerState::JumpUp;
  g->pause();
  g->setFrame(6);
  g->rotation = 30 * g->xScale;
  ctx_.tween(g, Props().y(0.45 * ctx_.H), 350, 0, qm::Easing::Linear,
             [this] { state_ = OinkerState::JumpDown; });
}

}  // namespace bridge
