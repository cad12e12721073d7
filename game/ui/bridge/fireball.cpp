/*
 * Throws up to two balls and lets each go again once it has landed and faded. build() comes first,
 * since park() needs the sprites; allowFirstThrow() then makes both ready, and every tick
 * throwDue() throws and settle() lands. The `ready` flag carries the cycle: a throw clears it and
 * the end of the landing fade sets it.
 */
#include "game/ui/bridge/fireball.h"

#include <string>

#include "game/ui/play/props.h"
#include "game/util/sfx_mgr.h"

namespace bridge {

using play::Props;

Fireball::Fireball(const CastContext& ctx, int n)
    : ctx_(ctx),
      n_(n),
      // The first ball comes from the hero's side when the row reverses it.
      rightward_(n == 1 ? ctx.mirrored != ctx.row.bridge_fb_reversed : ctx.mirrored) {}

void Fireball::build() {
  gfx_ = ctx_.sheets.make(ctx_.view, "fb", "gfx_fireball_" + std::to_string(n_));
}

void Fireball::park() {
  auto* g = gfx_.get();
  g->x = 2 * ctx_.W;
  g->y = 0.6 * ctx_.H;
  g->play();
  landing_ = 0;
  ready = false;
  thrownAt.reset();
}

void Fireball::addBody() {
  auto* g = gfx_.get();
  if (!g) return;
  auto d = play::body_def(n_ == 1 ? play::Body::Fb1 : play::Body::Fb2, qm::BodyType::Dynamic,
                          {qm::ShapeDef::circle(6, 1, 1, 0.05).group(-1)});
  // A fireball never turns: it is drawn upright, and a body that cannot
  // spin needs no putting back upright every frame.
  d.fixedRotation = true;
  if (auto* b = ctx_.physics.addBody(g, d)) b->setGravityScale(0);   // parked: still until thrown
}

void Fireball::throwNow() {
  auto* g = gfx_.get();
  if (!g) return;
  // A fade still running would go on shrinking the ball in flight and then mark it ready.
  if (landing_) ctx_.engine.tweens().cancel(landing_);
  landing_ = 0;
  g->x = rightward_ ? 0 : ctx_.W;
  g->xScale = rightward_ ? -1 : 1;
  g->y = 0.6 * ctx_.H;
  g->alpha = 1;
  g->yScale = 1;
  auto& rnd = ctx_.engine.random();
  // vx is drawn before vy; changing the order would change what a given generator state yields.
  const double vx = rnd.range(100, 275), vy = rnd.range(200, 300);
  if (auto* b = g->body()) {
    b->setGravityScale(1);
    b->setLinearVelocity(rightward_ ? vx : -vx, -vy);
  }
}

void Fireball::upright() {
  if (auto* g = gfx_.get()) g->rotation = 0;
}

void Fireball::land() {
  auto* g = gfx_.get();
  if (!g) return;
  const bool inner = rightward_ ? g->x > 0 : g->x < ctx_.W;
  if (!(g->y > 0.74 * ctx_.H && inner)) return;
  g->y = 0.74 * ctx_.H;
  if (auto* b = g->body()) b->setLinearVelocity(0, 0);
  // Called every tick, so a fade under way must not be started afresh, or it would never end.
  if (landing_ && ctx_.engine.tweens().active(landing_)) return;
  landing_ = ctx_.tween(g, Props().alpha(0.5).xScale(rightward_ ? -0.75 : 0.75).yScale(0.75), 500,
                        0, qm::Easing::Linear, [this] { ready = true; });
}

Fireballs::Fireballs(const CastContext& ctx)
    : ctx_(ctx), balls_{Fireball(ctx, 1), Fireball(ctx, 2)} {}

void Fireballs::park() {
  // Overwrites the count, so setCount() has effect only after park().
  count_ = ctx_.row.num_fireballs_on_bridge;
  for (auto& b : balls_) b.park();
  minSecondsBetween_ = 0;
  firstDelay_ = 2;
}

void Fireballs::allowFirstThrow() {
  ctx_.later(firstDelay_ * 250.0, [this] {
    for (auto& b : balls_) b.ready = true;
    for (auto& b : balls_) b.thrownAt.reset();
  });
}

void Fireballs::throwDue() {
  if (ctx_.screen.dead || ctx_.screen.finished) return;
  const std::int64_t nowS = ctx_.engine.osTime();
  // The comparison is strict and in whole seconds: with a gap of 0, a throw at second 100 blocks
  // both balls until 101. Ball 1's time is stored before ball 2 is tested, so they never go in one
  // tick.
  auto olderThanGap = [&](const std::optional<std::int64_t>& last) {
    return !last || static_cast<double>(nowS - *last) > minSecondsBetween_;
  };
  for (int n = 1; n <= 2; ++n) {
    Fireball& b = balls_[n - 1];
    if (!b.ready || count_ < n || !olderThanGap(balls_[0].thrownAt) ||
        !olderThanGap(balls_[1].thrownAt))
      continue;
    b.thrownAt = nowS;
    b.ready = false;
    sfx_mgr::fireball();
    b.throwNow();
  }
}

void Fireballs::settle() {
  for (auto& b : balls_) b.upright();
  for (auto& b : balls_) b.land();
}

}  // namespace bridge
