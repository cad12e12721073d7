// The bridge's creatures. Eagles, oinkers, bugs and the world-5 pitchforks
// kill; the flyer, the world-4 knight and the pit creatures (gator, maneater,
// fire bird) are scenery. Scripted movers go in content units per tick.
#include <cmath>

#include "game/ui/bridge/bridge.h"
#include "game/ui/play/bodies.h"
#include "game/ui/play/props.h"
#include "game/util/level_mapper.h"

namespace bridge {

using play::Props;

namespace {

// The shape is taken by value so that it can be moved into the one-element list that body_def()
// takes.
qm::BodyDef kinematic(play::Body kind, qm::ShapeDef shape) {
  return play::body_def(kind, qm::BodyType::Kinematic, {std::move(shape)});
}

}  // namespace

// setUpEagles() measures the trap door to find its band, so the door must already stand in its
// place when this runs. The flyer is not set up here: setUpFlyer() makes its own sprite.
void BridgeScene::setUpCreatures() {
  setUpKnight();
  setUpPitCreatures();
  setUpPitchforks();
  setUpEagles();
  setUpOinkers();
  setUpBugs();
}

// The knight on the battlements: world 4 only.
void BridgeScene::setUpKnight() {
  // Outside world 4 the knight gets alpha 0 and is made invisible; either one makes moveKnight()
  // return before it moves him.
  if (auto* k = knight.get()) {
    k->xScale = k->yScale = 0.5;
    k->y = 0.15 * H_;
    k->x = mirrored_ ? 0.05 * W_ : 0.95 * W_;
    if (world_ == 4) {
      k->play();
    } else {
      k->isVisible = false;
      k->alpha = 0;
    }
  }
  knightMulti = -1;
}

// The pit creatures: one per world 1, 2 and 5.
void BridgeScene::setUpPitCreatures() {
  if (auto* g = gator.get()) {
    g->x = mirrored_ ? 0.35 * W_ : 0.65 * W_;
    g->xScale = mirrored_ ? -1 : 1;
    g->y = 0.9 * H_;
    // Squashed almost flat and transparent: gatorCycle() stretches yScale to 1 and back to this
    // same value, so the first rise starts like the later ones.
    g->yScale = 0.05;
    g->alpha = 0;
    g->isVisible = world_ == 1;
  }
  if (auto* m = maneater.get()) {
    m->x = mirrored_ ? 0.3 * W_ : 0.7 * W_;
    m->xScale = mirrored_ ? -1 : 1;
    // Below the screen's lower edge; maneaterCycle() raises it to 0.92 H_ and returns it here.
    m->y = 1.1 * H_;
    m->alpha = 0;
    m->isVisible = world_ == 2;
  }
  if (auto* f = fireBird.get()) {
    f->x = mirrored_ ? 0.3 * W_ : 0.7 * W_;
    f->y = H_;
    f->xScale = mirrored_ ? -0.5 : 0.5;
    f->yScale = 0.5;
    // Place, facing and tilt hold only until the first fireBirdCycle(), which picks a new x and
    // sets the rest to match.
    f->rotation = mirrored_ ? 45 : -45;
    f->alpha = 0;
    f->isVisible = world_ == 5;
    if (world_ == 5) f->play();
  }
}

// The pitchforks wait off the screen, hidden and animating.
void BridgeScene::setUpPitchforks() {
  for (auto& r : pitchforks) {
    if (auto* p = r.get()) {
      p->x = -0.5 * W_;
      p->y = 0.16 * H_;
      p->alpha = 0;
      p->isVisible = world_ == 5;
      p->play();
    }
  }
  // fork[n - 1] is true while pitchfork n is in use; dropPitchforks() passes over such a slot.
  fork.fill(false);
}

// The eagles of the level's row.
void BridgeScene::setUpEagles() {
  const level_mapper::LevelRow& row = level_mapper::row(level_);
  numEagles = row.num_eagles_on_bridge;
  eagleFreq = row.eagle_freq;
  const double eagleSpeed[2] = {row.eagle_1_speed, row.eagle_2_speed};
  {
    // The band's lower edge is the trap door's top: its centre y less half its height. Without a
    // door and with H_ = 480, the bottom is 369.6 and the top 297.6.
    auto* t = trap.get();
    const double half = t ? 0.5 * t->height() : 0;
    eagleBottom = (t ? t->y : 0.77 * H_) - half;
    eagleTop = eagleBottom - 0.15 * H_;
  }
  for (int i = 0; i < 2; ++i) {
    auto& e = eagles[i];
    auto* g = e.gfx.get();
    // Eagle 1 flies in from the right, eagle 2 from the left; mirrored levels swap sides.
    e.rightward = (i == 1) != mirrored_;
    e.speed = eagleSpeed[i];
    e.multi = -0.5;
    g->x = e.rightward ? -0.1 * W_ : 1.1 * W_;
    g->xScale = e.rightward ? 0.15 : -0.15;
    g->y = 0.55 * H_;
    g->yScale = 0.15;
    g->isVisible = i < numEagles;
    if (i < numEagles) g->play();
  }
}

// The oinkers of the level's row (positions are never mirrored).
void BridgeScene::setUpOinkers() {
  const level_mapper::LevelRow& row = level_mapper::row(level_);
  numOinkers = row.num_oinkers;
  const double oStart[2] = {row.oinker_1_start_pos, row.oinker_2_start_pos};
  const double oStop[2] = {row.oinker_1_stop_pos, row.oinker_2_stop_pos};
  const double oSpeed[2] = {row.oinker_1_speed, row.oinker_2_speed};
  for (int i = 0; i < 2; ++i) {
    auto& o = oinkers[i];
    auto* g = o.gfx.get();
    // startX is the right end of the walk and stopX the left one: moveOinkers() walks left until x
    // falls below stopX, then right until x exceeds startX. The row's start position must
    // therefore be the larger.
    o.startX = oStart[i] * W_;
    o.stopX = oStop[i] * W_;
    o.speed = oSpeed[i];
    o.direction = OinkerState::Left;
    g->x = o.startX;
    g->y = 0.69 * H_;
    g->alpha = 1;
    // moveOinkers() reads the walking direction from this sign and compares it with exactly -1, so
    // the scale must stay 1 or -1.
    g->xScale = 1;
    g->isVisible = i < numOinkers;
  }
}

// The bugs of the level's row.
void BridgeScene::setUpBugs() {
  const level_mapper::LevelRow& row = level_mapper::row(level_);
  numBugs = row.num_bugs_on_bridge;
  const double bx[2] = {row.bug_1_x, row.bug_2_x};
  const double bs[2] = {row.bug_1_speed, row.bug_2_speed};
  const bool br[2] = {row.bug_1_reversed, row.bug_2_reversed};
  bugFrame = 0;
  for (int i = 0; i < 2; ++i) {
    auto& b = bugs[i];
    auto* g = b.gfx.get();
    // Mirroring reflects the place about the middle: with W_ = 320 and a row value of 0.3, x0 is
    // 96, or 224 when mirrored.
    b.x0 = mirrored_ ? W_ - bx[i] * W_ : bx[i] * W_;
    b.speed = bs[i];
    b.reversed = br[i];
    b.angle = 0;
    g->x = b.x0;
    g->y = b.reversed ? 0.57 * H_ : 0.5 * H_;
    g->xScale = mirrored_ ? -0.25 : 0.25;
    g->yScale = 0.25;
    g->isVisible = i < numBugs;
    if (i < numBugs) g->play();
  }
}

// Makes the world's flyer just outside its entry edge. In world 4 it returns before it touches
// `flyer`, so the flyer's other methods test that reference first.
void BridgeScene::setUpFlyer() {
  const char* sheet = nullptr;
  double scale = 1;
  switch (world_) {
    case 1: sheet = "bat"; scale = 1; break;
    case 2: sheet = "eyeball"; scale = 0.75; break;
    case 3: sheet = "phoenix"; scale = 0.75; break;
    case 5: sheet = "twin"; scale = 0.5; break;
    default: return;   // no flyer in world 4
  }
  auto* f = sheets_.make(view(), sheet, "gfx_flyer");
  const bool twin = world_ == 5;
  f->xScale = mirrored_ ? -scale : scale;
  f->yScale = scale;
  f->rotation = twin ? (mirrored_ ? -20 : 20) : 0;
  const double off = twin ? 0.2 : 0.1;
  f->x = mirrored_ ? W_ + off * W_ : -off * W_;
  f->y = twin ? 0.28 * H_ : 0.16 * H_;
  f->alpha = 1;
  f->play();
  flyer = f;
}

// Only the creatures the level uses get a body, and one that has a body is passed over, so a
// repeated call adds nothing twice.
void BridgeScene::addCreatureBodies() {
  auto& ph = qm::engine().physics();
  for (int i = 0; i < numOinkers; ++i)
    if (auto* g = oinkers[i].gfx.get(); g && !g->body())
      ph.addBody(g, kinematic(play::Body::Oink, qm::ShapeDef::box(40, 20, 0, 0, 0).group(-1)));
  for (int i = 0; i < numEagles; ++i)
    if (auto* g = eagles[i].gfx.get(); g && !g->body())
      ph.addBody(g, kinematic(play::Body::Eagle, qm::ShapeDef::box(30, 10, 0, 0, 0).group(-1)));
  for (int i = 0; i < numBugs; ++i)
    if (auto* g = bugs[i].gfx.get(); g && !g->body())
      ph.addBody(g, kinematic(play::Body::Bug, qm::ShapeDef::circle(8, 0, 0, 0).group(-1)));
}

// Starts the first timer of each cycle; after that every cycle arms its own next run. On level 35
// flyerHeld is not set here, and without it neither flyerPass() nor dropPitchforks() does
// anything.
void BridgeScene::startCreatureCycles() {
  if (flyer && level_ != 35) {
    flyerHeld = true;
    flyerTimer = later(500, [this] { flyerPass(); });
  }
  if (world_ == 1) gator_timer = later(2000, [this] { gatorCycle(); });
  if (world_ == 2) maneater_timer = later(2000, [this] { maneaterCycle(); });
  if (world_ == 5) fire_bird_timer = later(2000, [this] { fireBirdCycle(); });
}

// ---------------------------------------------------------------------------
// Per-tick movers

void BridgeScene::moveKnight() {
  auto* k = knight.get();
  if (!k || k->alpha < 1 || !k->isVisible) return;
  k->x += 0.5 * knightMulti;
  // The knight paces a strip at his edge, half a unit per tick: with W_ = 320, from 288 to 320, or
  // from 0 to 28.8 when mirrored. Past a bound the step is set to point back in, not merely
  // negated, so he cannot get stuck outside.
  if (!mirrored_) {
    if (k->x > W_) knightMulti = -1;
    else if (k->x < 0.9 * W_) knightMulti = 1;
  } else {
    if (k->x < 0) knightMulti = 1;
    else if (k->x > 0.09 * W_) knightMulti = -1;
  }
  k->xScale = -0.5 * knightMulti;
}

// Each oinker runs a small state machine: walk to an end, JumpUp, JumpDown, Wait, then walk the
// other way. Ticks move it while it walks; during a jump a tween moves it, and the tween's end
// sets the next state.
void BridgeScene::moveOinkers() {
  for (int i = 0; i < numOinkers; ++i) {
    auto& o = oinkers[i];
    auto* g = o.gfx.get();
    if (!g) continue;
    bool jump = false;
    switch (o.direction) {
      case OinkerState::Left:
        g->x -= o.speed;
        jump = g->x < o.stopX;
        break;
      case OinkerState::Reversed:
        g->x += o.speed;
        jump = g->x > o.startX;
        break;
      case OinkerState::JumpDown: {
        g->rotation = -15 * g->xScale;
        // Set before the fall begins, so that the next tick finds Wait and does not start a second
        // fall.
        o.direction = OinkerState::Wait;
        qm::tweenTo(g, Props().y(0.69 * H_), 350, 0, qm::Easing::Linear, [this, i] {
          // Looked up again because the sprite may be gone by the time the fall ends, 350 ms
          // later.
          auto& oo = oinkers[i];
          auto* gg = oo.gfx.get();
          if (!gg) return;
          // The old facing decides the new direction, and only then is the sprite flipped: after a
          // walk left xScale is 1, so the state becomes Reversed and xScale -1.
          oo.direction = gg->xScale == -1 ? OinkerState::Left : OinkerState::Reversed;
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
    // Leaving the walking state at once keeps the next tick from testing the bound again and
    // starting another jump.
    if (jump) {
      o.direction = OinkerState::JumpUp;
      g->pause();
      g->setFrame(6);
      g->rotation = 30 * g->xScale;
      qm::tweenTo(g, Props().y(0.45 * H_), 350, 0, qm::Easing::Linear,
                  [this, i] { oinkers[i].direction = OinkerState::JumpDown; });
    }
  }
}

void BridgeScene::moveEagles() {
  for (int i = 0; i < numEagles && i < 2; ++i) {
    auto& e = eagles[i];
    auto* g = e.gfx.get();
    if (!g) continue;
    if (e.rightward) {
      g->x += e.speed;
      // eagleFreq stretches the flight beyond the screen, so a larger value means a longer
      // absence. With W_ = 320 and a value of 1.5, a rightward eagle goes from -32 to 480 and a
      // leftward one from 352 to -160, 512 units either way.
      if (g->x > W_ * eagleFreq) g->x = -0.1 * W_;
    } else {
      g->x -= e.speed;
      if (g->x < W_ - W_ * eagleFreq) g->x = 1.1 * W_;
    }
    g->y += e.multi;
    // Turn back into the band; outside it the step points home.
    if (g->y < eagleTop) e.multi = std::fabs(e.multi);
    else if (g->y > eagleBottom) e.multi = -std::fabs(e.multi);
  }
}

void BridgeScene::moveBugs() {
  ++bugFrame;
  for (int i = 0; i < numBugs && i < 2; ++i) {
    auto& b = bugs[i];
    auto* g = b.gfx.get();
    if (!g || b.speed <= 0) continue;
    // `speed` is a number of ticks per step, so a larger value is slower: 3 steps on ticks 3, 6, 9
    // and so on. The counter restarts after 101, so a value above that never steps.
    if (std::fmod(static_cast<double>(bugFrame), b.speed) != 0) continue;
    if (!b.reversed) {
      // std::cos and std::sin take radians, so 0.15 a step closes a loop in about 42 steps. The
      // bound of 360 is reached after about 2400 steps, when the bug is put back at its starting
      // point.
      b.angle += 0.15;
      if (b.angle > 360) {
        b.angle = 0;
        g->x = b.x0;
        g->y = 0.5 * H_;
      }
    } else {
      b.angle -= 0.15;
      // A reversed bug starts at angle 0, so its very first step falls below zero and wraps to 360
      // before it moves.
      if (b.angle < 0) {
        b.angle = 360;
        g->x = b.x0;
        g->y = 0.57 * H_;
      }
    }
    g->x += 2.5 * std::cos(b.angle);
    g->y += 5 * std::sin(b.angle);
  }
  if (bugFrame > 100) bugFrame = 0;
}

// ---------------------------------------------------------------------------
// Flyer and pitchforks

void BridgeScene::flyerPass() {
  // This timer has fired, so its id is dropped.
  flyerTimer = 0;
  auto* f = flyer.get();
  if (!f || !flyerHeld || level_ == 35) return;
  f->x = mirrored_ ? 1.2 * W_ : -0.2 * W_;
  popup_.toFront();
  qm::tweenTo(f, Props().x(mirrored_ ? -0.2 * W_ : 1.2 * W_), 10000, 0, qm::Easing::Linear, [this] {
    // The crossing takes ten seconds, and flyerHeld may have been cleared meanwhile; then no
    // further pass is armed.
    if (!flyerHeld) return;
    const double pause = world_ == 5 ? level_mapper::get_dragon_delay(level_) : 11000;
    flyerTimer = later(pause, [this] { flyerPass(); });
  });
}

// Drops up to six pitchforks as the twin passes over six windows, each 0.05 W_ wide. With W_ =
// 320, window 1 is 80 to 96 and window 6 is 240 to 256. The twin needs about 360 ms for one
// window, so the fork flag is what limits it to a single drop there.
void BridgeScene::dropPitchforks() {
  auto* f = flyer.get();
  if (world_ != 5 || !f || !flyerHeld) return;
  for (int n = 1; n <= 6; ++n) {
    if (fork[n - 1]) continue;
    if (!(f->x > (0.15 + 0.1 * n) * W_ && f->x < (0.2 + 0.1 * n) * W_)) continue;
    // While the trap is active, the last window in the direction of flight is left out.
    if (trapActive && ((n == 1 && mirrored_) || (n == 6 && !mirrored_))) continue;
    fork[n - 1] = true;
    if (dead_ || finished_ || leaving_) continue;
    auto* p = pitchforks[n - 1].get();
    if (!p) continue;
    // A tween still running on the sprite would go on changing it against the values set below.
    qm::engine().tweens().cancelAll(p);
    p->tint = {1, 1, 1, 1};
    p->xScale = p->yScale = 0.1;
    p->y = f->y;
    p->alpha = 1;
    p->rotation = 0;
    p->isVisible = true;
    p->toFront();
    // The delayed steps hold this reference and ask it each time, since the sprite may be gone
    // when they run.
    qm::Ref<qm::Sprite> ref(p);
    later(10, [this, ref] {
      // Hiding may have begun during the 10 ms, and after that no body may be added.
      if (hiding) return;
      if (auto* pp = ref.get())
        qm::engine().physics().addBody(pp, kinematic(play::Body::Fb1, qm::ShapeDef::circle(6, 1, 1, 0.05)));
    });
    f->rotation = mirrored_ ? -20 : 20;
    const double ahead = f->width() / 8;
    p->x = f->x + (mirrored_ ? -ahead : ahead);
    qm::tweenTo(p, Props().scale(1).y(0.75 * H_).rotation(-800), 1000, 0, qm::Easing::Linear,
                [this, ref, n] {
                  // When this returns early no fade follows, so the slot stays taken and the body
                  // stays until clearPitchforks().
                  if (!flyer || finished_ || leaving_) return;
                  auto* pp = ref.get();
                  if (!pp) return;
                  qm::tweenTo(pp, Props().alpha(0), 1000, 0, qm::Easing::Linear, [this, ref, n] {
                    // The slot is free again two seconds after the drop: one second of fall and
                    // one of fade. The body stays through both.
                    fork[n - 1] = false;
                    if (auto* q = ref.get(); q && q->body()) qm::engine().physics().removeBody(q);
                  });
                });
    popup_.toFront();
  }
}

// Removes the bodies and frees the slots; the sprites and their tweens are left as they are.
void BridgeScene::clearPitchforks() {
  for (auto& r : pitchforks)
    if (auto* p = r.get(); p && p->body()) qm::engine().physics().removeBody(p);
  fork.fill(false);
}

// ---------------------------------------------------------------------------
// Pit creatures

void BridgeScene::gatorCycle() {
  gator_timer = 0;
  auto* g = gator.get();
  if (!g || hiding) return;
  qm::tweenTo(g, Props().yScale(1).alpha(1), 1000);
  // Both tweens are queued together and kept apart by the delay: rise until 1000 ms, stay until
  // 2000, sink until 3000. With the 2000 ms timer after that, the gator rises every five seconds.
  qm::tweenTo(g, Props().yScale(0.05).alpha(0), 1000, 2000, qm::Easing::Linear, [this] {
    if (!hiding) gator_timer = later(2000, [this] { gatorCycle(); });
  });
}

void BridgeScene::maneaterCycle() {
  maneater_timer = 0;
  auto* m = maneater.get();
  if (!m || hiding) return;
  qm::tweenTo(m, Props().y(0.92 * H_).alpha(1), 1000);
  qm::tweenTo(m, Props().y(1.1 * H_).alpha(0), 1000, 2000, qm::Easing::Linear, [this] {
    if (!hiding) maneater_timer = later(2000, [this] { maneaterCycle(); });
  });
}

void BridgeScene::fireBirdCycle() {
  fire_bird_timer = 0;
  auto* f = fireBird.get();
  if (!f || hiding) return;
  // ceil and floor keep the whole-number draw inside the limits: with W_ = 320, from 71 to 249.
  const int x = qm::engine().random().range(static_cast<int>(std::ceil(0.22 * W_)),
                                            static_cast<int>(std::floor(0.78 * W_)));
  f->x = x;
  if (x < 0.5 * W_) {
    f->xScale = 0.5;
    f->rotation = -45;
  } else {
    f->xScale = -0.5;
    f->rotation = 45;
  }
  f->yScale = 0.01;
  f->y = H_;
  qm::tweenTo(f, Props().y(0.85 * H_).yScale(0.5).alpha(1), 1000);
  // The bird sinks until 3000 ms and then waits 5000, so it rises every eight seconds.
  qm::tweenTo(f, Props().y(H_).yScale(0.01).alpha(0), 1000, 2000, qm::Easing::Linear, [this] {
    if (!hiding) fire_bird_timer = later(5000, [this] { fireBirdCycle(); });
  });
}

}  // namespace bridge
