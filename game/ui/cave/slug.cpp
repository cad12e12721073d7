#include "game/ui/cave/slug.h"

#include <algorithm>
#include <cmath>

#include "game/ui/play/props.h"

namespace cave {

const char* to_string(SlugState s) {
  switch (s) {
    case SlugState::InTheGround: return "in the ground";
    case SlugState::ComingOut: return "coming out";
    case SlugState::TheChase: return "the chase";
    case SlugState::GoingIn: return "going in";
    case SlugState::Wait: return "wait";
  }
  return "";
}

namespace {
constexpr double kScale = 0.3;      // out of the ground
constexpr double kHidden = 0.01;    // in the ground
constexpr double kChangeMs = 250;   // growing or shrinking
constexpr double kSurfaceDelayMs = 1000;
constexpr std::int64_t kChaseS = 3;   // whole clock seconds past the surfacing one
}  // namespace

Slug::Slug(qm::Engine& engine, qm::Physics& physics, play::Sheets& sheets, qm::Group& view,
           const level_mapper::LevelRow& row, Area area)
    : FloorCreature(physics, sheets.make(view, "slug", "gfx_slug")),
      engine_(engine),
      area_(area),
      speed_(row.slug_speed) {
  sprite_->xScale = sprite_->yScale = kScale;
}

void Slug::place() {
  sprite_->x = 0.5 * area_.W;
  sprite_->y = 0.75 * area_.H;
  sprite_->play();
}

void Slug::tick(const qm::DisplayObject& hero) {
  const double facing = sprite_->x < hero.x - 5 ? -1 : 1;
  if (state_ == SlugState::InTheGround) comeOut(facing);
  if (state_ == SlugState::TheChase) chase(hero, facing);
  if (state_ == SlugState::GoingIn) goIn(facing);
}

// At a random spot of the floor it grows, after a second, and then chases
// with a body.
void Slug::comeOut(double facing) {
  qm::Sprite* s = sprite_;
  state_ = SlugState::ComingOut;
  auto& rnd = engine_.random();
  const double W = area_.W, H = area_.H;
  s->x = rnd.range(static_cast<int>(std::floor(0.05 * W)), static_cast<int>(std::floor(0.95 * W)));
  s->y = rnd.range(static_cast<int>(std::floor(0.6 * H)), static_cast<int>(std::floor(0.95 * H)));
  s->xScale = kHidden * facing;
  s->yScale = kHidden;
  s->alpha = 0;
  change_.restart();
  const auto under = change_.scope();
  engine_.tweens().to(s, play::Props().xScale(kScale * facing).yScale(kScale).alpha(1), kChangeMs, kSurfaceDelayMs,
                      qm::Easing::Linear, [this, s] {
                        state_ = SlugState::TheChase;
                        surfacedAt_ = engine_.osTime();
                        physics_.addBody(s, kinematic_box(22, 16, play::Body::Slug));
                      });
}

// After its time it loses its body and goes in; till then it steps after
// the hero over the floor (0.05 W .. 0.95 W, 0.6 H .. 0.925 H).
void Slug::chase(const qm::DisplayObject& hero, double facing) {
  qm::Sprite* s = sprite_;
  if (engine_.osTime() > surfacedAt_ + kChaseS) {
    state_ = SlugState::GoingIn;
    dropBody();
  }
  s->xScale = kScale * facing;
  chase_step(*s, hero.x, hero.y, speed_);
  s->y = std::clamp(s->y, 0.6 * area_.H, 0.925 * area_.H);
  s->x = std::clamp(s->x, 0.05 * area_.W, 0.95 * area_.W);
}

// It shrinks away, and is in the ground once it has.
void Slug::goIn(double facing) {
  qm::Sprite* s = sprite_;
  state_ = SlugState::Wait;
  s->xScale = kScale * facing;
  s->yScale = kScale;
  s->alpha = 1;
  change_.restart();
  const auto under = change_.scope();
  engine_.tweens().to(s, play::Props().xScale(kHidden * facing).yScale(kHidden).alpha(0), kChangeMs, 0,
                      qm::Easing::Linear, [this] { state_ = SlugState::InTheGround; });
}

void Slug::reset() {
  change_.end();
  state_ = SlugState::InTheGround;
  dropBody();
}

}  // namespace cave
