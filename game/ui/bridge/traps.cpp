// The bridge's fixed hazards: up to three spikes on their own rhythms, the
// trap door that takes away the floor of the trap section, and up to two
// fireballs thrown in arcs from the screen's edge.
#include <cmath>

#include "game/ui/bridge/bridge.h"
#include "game/ui/play/bodies.h"
#include "game/ui/play/props.h"
#include "game/util/level_mapper.h"
#include "game/util/sfx_mgr.h"

namespace bridge {

using play::Props;

namespace {

qm::BodyDef staticBox(const qm::Rect& r, play::Body kind) {
  return play::body_def(kind, qm::BodyType::Static,
                        {qm::ShapeDef::box(r.width(), r.height(), 1, 1, 0.05)});
}

}  // namespace

// Resets the hazards' state for a visit. The removed flags go back to false here, and
// addTrapBodies reads them, so calling it before this would act on values left from an earlier
// visit.
void BridgeScene::setUpTraps() {
  // Spikes and their deadly masks.
  numSpikes = level_mapper::get_num_spikes_on_bridge(level_);
  const double sx[3] = {level_mapper::get_spike_1_x(level_), level_mapper::get_spike_2_x(level_),
                        level_mapper::get_spike_3_x(level_)};
  for (int i = 0; i < 3; ++i) {
    auto& s = spikes[i];
    // The table gives a fraction of the width, and mirroring measures it from the right: with W_
    // 320 and 0.25, x is 80, or 240 when mirrored.
    const double x = mirrored_ ? W_ - sx[i] * W_ : sx[i] * W_;
    auto* g = s.gfx.get();
    g->x = x;
    g->y = 0.74 * H_;
    g->alpha = 0;
    g->setFrame(1);
    auto* m = s.mask.get();
    m->x = x + 1;
    m->y = 0.74 * H_;
    s.wasPhysicsObjectRemoved = false;
    s.spike_timer = 0;
  }

  // Trap door and the three floor pieces.
  trapActive = level_mapper::is_trap_door_active(level_);
  auto* t = trap.get();
  t->x = mirrored_ ? W_ - 0.805 * W_ : 0.805 * W_;
  t->y = 0.77 * H_;
  t->xScale = 0.55;
  t->yScale = 0.53;
  physicsBodyWasRemoved = false;
  const auto& c = qm::engine().content();
  const double gy = 0.785 * H_;
  // A rect's x is its centre, so a piece 80 wide that starts at 0 gets x 40.
  auto centreFrom = [](qm::Rect* r, double left) { r->x = left + 0.5 * r->width(); };
  if (!mirrored_) {
    centreFrom(ground[0].get(), 0);
    centreFrom(ground[2].get(), 0.76 * W_ + 1);
    // The outer piece is aligned to the content's right edge, xMax, rather than to W_.
    ground[1]->x = c.xMax - 0.5 * ground[1]->width();
  } else {
    centreFrom(ground[1].get(), 0);
    centreFrom(ground[2].get(), 0.14 * W_ + 1);
    ground[0]->x = c.xMax - 0.5 * ground[0]->width();
  }
  for (auto& g : ground) g->y = gy;

  // Fireballs, parked off the screen until first thrown.
  max_num_fbs = level_mapper::get_num_fireballs_on_bridge(level_);
  const bool reversed = level_mapper::is_bridge_fb_reversed(level_);
  // Only the first fireball heeds the reversed setting; the second follows the mirroring alone.
  // The two fly the same way on a plain level and opposite ways on a reversed one.
  fireballs[0].rightward = mirrored_ != reversed;
  fireballs[1].rightward = mirrored_;
  for (auto& f : fireballs) {
    auto* g = f.gfx.get();
    // At 2 * W_ and 0.6 * H_ a parked ball is above the landing line, so landFireballs leaves it
    // alone.
    g->x = 2 * W_;
    g->y = 0.6 * H_;
    g->play();
    f.handle = 0;
  }
  can_fb1 = can_fb2 = false;
  last_fb1.reset();
  last_fb2.reset();
  min_time_between_fbs = 0;
  first_fb_delay = 2;
}

void BridgeScene::addTrapBodies() {
  auto& ph = qm::engine().physics();
  static constexpr play::Body kGround[3] = {play::Body::Ground1, play::Body::Ground2,
                                            play::Body::Ground3};
  for (int i = 0; i < 3; ++i) {
    if (i == 2 && physicsBodyWasRemoved) continue;   // the trap is open right now
    if (auto* g = ground[i].get()) ph.addBody(g, staticBox(*g, kGround[i]));
  }
  for (auto& s : spikes)
    if (auto* m = s.mask.get(); m && !s.wasPhysicsObjectRemoved)
      ph.addBody(m, staticBox(*m, play::Body::Spikes));
  static constexpr play::Body kFb[2] = {play::Body::Fb1, play::Body::Fb2};
  for (int i = 0; i < 2; ++i) {
    auto* g = fireballs[i].gfx.get();
    if (!g) continue;
    qm::BodyDef d;
    d.type = qm::BodyType::Dynamic;
    d.name = play::name_of(kFb[i]);
    d.shapes.push_back(qm::ShapeDef::circle(6, 1, 1, 0.05).group(-1));
    if (auto* b = ph.addBody(g, d)) b->setGravityScale(0);   // parked: still until thrown
  }
}

// ---------------------------------------------------------------------------
// Spikes

void BridgeScene::spikeStep(int n) {
  if (n == 1)
    for (int i = numSpikes; i < 3; ++i)
      if (auto* g = spikes[i].gfx.get()) g->isVisible = false;
  // armSpikes starts a timer for all three spikes; one beyond the level's count ends here without
  // rearming. The hiding above comes first so that step 1 still does it when the count is 0.
  if (n > numSpikes) return;
  auto& s = spikes[n - 1];
  // Cancelling before rearming keeps one timer per spike, even if a step is called out of turn.
  qm::cancelTimer(s.spike_timer);
  static const double kRearm[3] = {2500, 2000, 1500};
  s.spike_timer = later(kRearm[n - 1], [this, n] { spikeStep(n); });
  if (auto* g = s.gfx.get()) {
    // Frame 1 is the harmless one to switchSpikeBodies, so spike 2 begins its run harmless and the
    // other two begin it deadly.
    g->setFrame(n == 2 ? 1 : 2);
    g->play();
  }
}

// The delays come in the order 3, 2, 1: armSpikes(300, 200, 100) starts spike 1 after 100 ms and
// spike 3 after 300.
void BridgeScene::armSpikes(double d3, double d2, double d1) {
  const double delays[3] = {d1, d2, d3};
  for (int n = 3; n >= 1; --n) {
    auto& s = spikes[n - 1];
    qm::cancelTimer(s.spike_timer);
    s.spike_timer = later(delays[n - 1], [this, n] { spikeStep(n); });
  }
}

// Compares each spike's frame with its flag and acts only when they disagree. The flag flips at
// once, though the body changes 10 ms later, so repeated calls in between queue nothing more.
void BridgeScene::switchSpikeBodies() {
  for (auto& s : spikes) {
    auto* g = s.gfx.get();
    if (!g) continue;
    qm::Ref<qm::Rect> mask = s.mask;
    if (g->frame() == 1 && !s.wasPhysicsObjectRemoved) {
      s.wasPhysicsObjectRemoved = true;
      later(10, [mask] {
        // The timer holds its own handle to the mask and looks again, as the mask or its body may
        // have gone within the 10 ms.
        if (auto* m = mask.get(); m && m->body()) qm::engine().physics().removeBody(m);
      });
    } else if (g->frame() != 1 && s.wasPhysicsObjectRemoved) {
      s.wasPhysicsObjectRemoved = false;
      later(10, [this, mask] {
        if (hiding) return;
        if (auto* m = mask.get()) qm::engine().physics().addBody(m, staticBox(*m, play::Body::Spikes));
      });
    }
  }
}

// ---------------------------------------------------------------------------
// Trap door

void BridgeScene::trapCycle() {
  // Timed from the call: open at 150 ms, starts to shut at 1150, shut at 1300, next swing at 2650.
  // The floor is therefore missing from 150 to 1300.
  auto* t = trap.get();
  if (!t) return;
  // The pending cycle ends; the trap door back at rest.
  qm::cancelTimer(trap_timer);
  qm::engine().tweens().cancelAll(t);
  const double restX = mirrored_ ? W_ - 0.805 * W_ : 0.805 * W_;
  t->rotation = 0;
  t->x = restX;
  t->y = 0.77 * H_;
  // The trap door swings open, then shut again.
  qm::tweenTo(t, Props().xScale(0.01).x(mirrored_ ? 0.12 * W_ : 0.88 * W_), 150, 0,
              qm::Easing::InOutBounce, [this, restX] {
                // Open: the trap section has no floor.
                if (auto* g = ground[2].get(); g && g->body())
                  qm::engine().physics().removeBody(g);
                physicsBodyWasRemoved = true;
                // The next swing is booked only while play goes on; the closing tween below is
                // started regardless, so a hero's death does not leave the door open.
                if (!dead_ && !finished_ && !leaving_ && !hiding)
                  trap_timer = later(2500, [this] { trapCycle(); });
                auto* tt = trap.get();
                if (!tt) return;
                qm::tweenTo(tt, Props().xScale(mirrored_ ? -0.55 : 0.55).x(restX), 150, 1000,
                            qm::Easing::InOutBounce, [this] {
                              // When leaving or hiding, no body is put into the physics world, and
                              // the flag stays true to match.
                              if (leaving_ || hiding) return;
                              if (auto* g = ground[2].get())
                                qm::engine().physics().addBody(g, staticBox(*g, play::Body::Ground3));
                              physicsBodyWasRemoved = false;
                            });
              });
}

void BridgeScene::trapFall() {
  auto* h = hero_.get();
  auto* g = ground[2].get();
  if (!h || !g || !physicsBodyWasRemoved) return;
  // Only the hero's centre counts, strictly between the edges: a section 32 wide at x 260 catches
  // him from just over 244 to just under 276.
  const double left = g->x - 0.5 * g->width();
  if (h->x > left && h->x < left + g->width()) {
    if (auto* b = h->body()) {
      // The door holds the fall at 300 units/s: gravity, which the hero
      // update set again this tick, would add a step's worth to it.
      b->setGravityScale(0);
      b->setLinearVelocity(0, 300);
      b->setFixedRotation(false);
    }
    drag_.release(hero_.get());
  }
}

// ---------------------------------------------------------------------------
// Fireballs

void BridgeScene::throwFireballs() {
  if (dead_ || finished_) return;
  const std::int64_t nowS = qm::os_time();
  // The gap is in whole seconds and must be exceeded: with a minimum of 2, a throw at 100 allows
  // the next at 103. A ball never thrown does not block.
  auto later_than = [&](const std::optional<std::int64_t>& last) {
    return !last || static_cast<double>(nowS - *last) > min_time_between_fbs;
  };
  for (int n = 1; n <= 2; ++n) {
    bool& can = n == 1 ? can_fb1 : can_fb2;
    std::optional<std::int64_t>& last = n == 1 ? last_fb1 : last_fb2;
    // Both balls' last throws are checked, so with a minimum of 0 or more, throwing the first
    // makes the second wait for a later call.
    if (!can || max_num_fbs < n || !later_than(last_fb1) || !later_than(last_fb2)) continue;
    last = nowS;
    can = false;
    sfx_mgr::fireball();
    auto& f = fireballs[n - 1];
    auto* g = f.gfx.get();
    if (!g) continue;
    // A landing tween still running would go on shrinking and fading the ball after the resets
    // below.
    qm::cancelTween(f.handle);
    g->x = f.rightward ? 0 : W_;
    g->xScale = f.rightward ? -1 : 1;
    g->y = 0.6 * H_;
    g->alpha = 1;
    g->yScale = 1;
    auto& rnd = qm::engine().random();
    const double vx = rnd.range(100, 275), vy = rnd.range(200, 300);
    if (auto* b = g->body()) {
      b->setGravityScale(1);
      // y grows downwards, so -vy throws the ball up, and the gravity just restored bends its path
      // into an arc.
      b->setLinearVelocity(f.rightward ? vx : -vx, -vy);
    }
  }
}

void BridgeScene::holdFireballRotation() {
  for (auto& f : fireballs)
    if (auto* g = f.gfx.get()) g->rotation = 0;
}

void BridgeScene::landFireballs() {
  for (int n = 1; n <= 2; ++n) {
    auto& f = fireballs[n - 1];
    auto* g = f.gfx.get();
    if (!g) continue;
    // A ball counts as landed only once it is inside the edge it was thrown from.
    const bool inner = f.rightward ? g->x > 0 : g->x < W_;
    if (!(g->y > 0.74 * H_ && inner)) continue;
    g->y = 0.74 * H_;
    if (auto* b = g->body()) b->setLinearVelocity(0, 0);
    // Gravity still pulls on a landed ball, so it can pass the test above again on later calls;
    // without this check each would restart the fade and the ball would never become ready.
    if (f.handle && qm::engine().tweens().active(f.handle)) continue;
    // The negative scale keeps a rightward ball facing its way as it shrinks. When the 500 ms are
    // over, throwFireballs may use this ball again.
    f.handle = qm::tweenTo(g, Props().alpha(0.5).xScale(f.rightward ? -0.75 : 0.75).yScale(0.75),
                           500, 0, qm::Easing::Linear, [this, n] {
                             (n == 1 ? can_fb1 : can_fb2) = true;
                           });
  }
}

}  // namespace bridge
