#include "game/ui/cave/launcher.h"

#include <algorithm>

#include "game/ui/play/props.h"
#include "game/util/sfx_mgr.h"

namespace cave {

namespace {
constexpr double kFlightMs = 750;        // from the dragon to the target
constexpr double kArmMs = 5;             // from the throw to the body
constexpr double kHarmlessMs = 100;      // from the landing to losing the body
constexpr double kInSightMs[2] = {550, 150};   // from the landing to hiding, by fireball
constexpr std::int64_t kCoolDownS = 0;   // whole seconds between throws, beyond the first
constexpr int kReach = 150;              // the farthest target ahead of the hero
const char* const kNames[2] = {"gfx_fb1", "gfx_fb2"};
constexpr play::Body kBodies[2] = {play::Body::Fb1, play::Body::Fb2};
}  // namespace

FireballLauncher::FireballLauncher(qm::Engine& engine, qm::Physics& physics, play::Sheets& sheets, qm::Group& view,
                                   int level, int world, Area area)
    : engine_(engine), physics_(physics), area_(area) {
  const bool green = world == 2 || level == 30;
  for (int i = 0; i < 2; ++i) {
    qm::Sprite* f = sheets.make(view, "fb2", kNames[i]);
    f->isVisible = false;
    if (green) f->tint = qm::Color::rgb255(0x11, 0xF9, 0x41);
    balls_[i].sprite = f;
  }
}

bool FireballLauncher::tick(const qm::DisplayObject& dragon, const qm::DisplayObject& hero, play::Facing facing) {
  const std::int64_t nowS = engine_.osTime();
  if (!ready(nowS)) return false;
  const qm::Vec2 target = aim(hero, facing);
  const int i = takeOff(nowS);
  qm::Sprite& ball = *balls_[i].sprite;
  ball.setFrame(1);
  scaleForDepth(ball, target.y);
  leave(ball, dragon);
  // Everything still to come of this throw belongs to its flight.
  balls_[i].flight.restart();
  const auto under = balls_[i].flight.scope();
  armSoon(i);
  sfx_mgr::fireball();
  fly(i, target);
  return true;
}

// A fireball is free, and the clock has passed the second of the last throw.
bool FireballLauncher::ready(std::int64_t nowS) const {
  if (balls_[0].busy && balls_[1].busy) return false;
  return !thrown_ || nowS > lastThrowS_ + kCoolDownS;
}

// Up to 150 units ahead of the hero the way it faces, on the screen, at
// the hero's height.
qm::Vec2 FireballLauncher::aim(const qm::DisplayObject& hero, play::Facing facing) {
  const int ahead = engine_.random().range(1, kReach);
  const double x = facing == play::Facing::Left ? hero.x - ahead : hero.x + ahead;
  return {std::clamp(x, 0.0, area_.W), hero.y};
}

// The first free fireball is thrown now; its index.
int FireballLauncher::takeOff(std::int64_t nowS) {
  const int i = balls_[0].busy ? 1 : 0;
  balls_[i].busy = true;
  thrown_ = true;
  lastThrowS_ = nowS;
  return i;
}

// Farther down the floor, larger. A target on a band's edge (or above the
// floor) keeps the scale the fireball had.
void FireballLauncher::scaleForDepth(qm::Sprite& ball, double y) const {
  const double H = area_.H;
  double sc = -1;
  if (y > 0.45 * H && y < 0.55 * H) sc = 0.19;
  else if (y > 0.55 * H && y < 0.65 * H) sc = 0.21;
  else if (y > 0.65 * H && y < 0.75 * H) sc = 0.23;
  else if (y > 0.75 * H && y < H) sc = 0.25;
  if (sc > 0) ball.xScale = ball.yScale = sc;
}

// From the dragon, in sight, in front of everything of the view, burning.
void FireballLauncher::leave(qm::Sprite& ball, const qm::DisplayObject& dragon) {
  ball.x = dragon.x;
  ball.y = dragon.y;
  ball.isVisible = true;
  ball.toFront();
  ball.play();
}

// Its body comes a moment after the throw.
void FireballLauncher::armSoon(int i) {
  qm::Sprite* s = balls_[i].sprite;
  engine_.timers().after(
      kArmMs,
      [this, i] {
        physics_.addBody(balls_[i].sprite, play::kinematic_body(kBodies[i], qm::ShapeDef::circle(10, 0, 0, 0)));
      },
      s);
}

// A straight flight to the target, then the landing.
void FireballLauncher::fly(int i, qm::Vec2 to) {
  engine_.tweens().to(balls_[i].sprite, play::Props().x(to.x).y(to.y), kFlightMs, 0, qm::Easing::Linear,
                      [this, i] { land(i); });
}

// Landed: harmless a little later, out of sight and free later still.
void FireballLauncher::land(int i) {
  qm::Sprite* s = balls_[i].sprite;
  engine_.timers().after(kHarmlessMs, [this, s] { dropBody(*s); }, s);
  engine_.timers().after(
      kInSightMs[i],
      [this, i] {
        Ball& b = balls_[i];
        b.sprite->isVisible = false;
        b.busy = false;
        b.flight.end();
      },
      s);
}

void FireballLauncher::free() {
  for (Ball& b : balls_) {
    b.busy = false;
    b.flight.end();
    dropBody(*b.sprite);
    b.sprite->isVisible = false;
  }
}

void FireballLauncher::dropBodies() {
  for (Ball& b : balls_) dropBody(*b.sprite);
}

void FireballLauncher::dropBody(qm::Sprite& ball) {
  if (ball.body()) physics_.removeBody(&ball);
}

}  // namespace cave
