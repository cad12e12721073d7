#include "game/ui/bridge/pitchforks.h"

#include <string>

#include "game/ui/bridge/flyer.h"
#include "game/ui/play/props.h"

namespace bridge {

using play::Props;

Pitchforks::Pitchforks(const CastContext& ctx, Flyer& flyer) : ctx_(ctx), flyer_(flyer) {}

void Pitchforks::build() {
  for (int i = 0; i < 6; ++i)
    forks_[i] = ctx_.sheets.make(ctx_.view, "fb", "gfx_pitchforks_" + std::to_string(i + 1));
}

void Pitchforks::place() {
  for (auto& r : forks_) {
    if (auto* p = r.get()) {
      p->x = -0.5 * ctx_.W;
      p->y = 0.16 * ctx_.H;
      p->alpha = 0;
      p->isVisible = ctx_.world == 5;
      p->play();
    }
  }
  out_.fill(false);
}

void Pitchforks::tick(bool trapActive) {
  auto* f = flyer_.sprite();
  if (ctx_.world != 5 || !f || !flyer_.passing()) return;
  const double W = ctx_.W, H = ctx_.H;
  const bool mirrored = ctx_.mirrored;
  const ScreenState& s = ctx_.screen;
  for (int n = 1; n <= 6; ++n) {
    if (out_[n - 1]) continue;
    if (!(f->x > (0.15 + 0.1 * n) * W && f->x < (0.2 + 0.1 * n) * W)) continue;
    if (trapActive && ((n == 1 && mirrored) || (n == 6 && !mirrored))) continue;
    out_[n - 1] = true;
    if (s.dead || s.finished || s.leaving) continue;
    auto* p = forks_[n - 1].get();
    if (!p) continue;
    ctx_.engine.tweens().cancelAll(p);
    p->tint = {1, 1, 1, 1};
    p->xScale = p->yScale = 0.1;
    p->y = f->y;
    p->alpha = 1;
    p->rotation = 0;
    p->isVisible = true;
    p->toFront();
    qm::Ref<qm::Sprite> ref(p);
    ctx_.later(10, [this, ref] {
      if (ctx_.screen.hiding) return;
      if (auto* pp = ref.get())
        ctx_.physics.addBody(pp, play::kinematic_body(play::Body::Fb1, qm::ShapeDef::circle(6, 1, 1, 0.05)));
    });
    f->rotation = mirrored ? -20 : 20;
    const double ahead = f->width() / 8;
    p->x = f->x + (mirrored ? -ahead : ahead);
    ctx_.tween(p, Props().scale(1).y(0.75 * H).rotation(-800), 1000, 0, qm::Easing::Linear,
               [this, ref, n] {
                 if (!flyer_.sprite() || ctx_.screen.finished || ctx_.screen.leaving) return;
                 auto* pp = ref.get();
                 if (!pp) return;
                 ctx_.tween(pp, Props().alpha(0), 1000, 0, qm::Easing::Linear, [this, ref, n] {
                   out_[n - 1] = false;
                   if (auto* q = ref.get(); q && q->body()) ctx_.physics.removeBody(q);
                 });
               });
    ctx_.raisePopup();
  }
}

void Pitchforks::clear() {
  for (auto& r : forks_)
    if (auto* p = r.get(); p && p->body()) ctx_.physics.removeBody(p);
  out_.fill(false);
}

}  // namespace bridge
