#include "game/ui/bridge/pit.h"

#include <cmath>

#include "game/ui/play/props.h"

namespace bridge {

using play::Props;

PitCreature::PitCreature(const CastContext& ctx, Kind kind) : ctx_(ctx), kind_(kind) {}

bool PitCreature::onItsWorld() const {
  switch (kind_) {
    case Kind::Gator: return ctx_.world == 1;
    case Kind::Maneater: return ctx_.world == 2;
    case Kind::FireBird: return ctx_.world == 5;
  }
  return false;
}

void PitCreature::build() {
  auto image = [&](const char* path, const char* name) {
    auto* img = ctx_.view.make<qm::Image>(path);
    img->name = name;
    return img;
  };
  switch (kind_) {
    case Kind::Gator: gfx_ = image("gfx/gator.png", "gfx_gator"); break;
    case Kind::Maneater: gfx_ = image("gfx/maneater.png", "gfx_maneater"); break;
    case Kind::FireBird: gfx_ = ctx_.sheets.make(ctx_.view, "fire_bird", "gfx_fire_bird"); break;
  }
}

void PitCreature::place() {
  auto* o = gfx_.get();
  if (!o) return;
  const double W = ctx_.W, H = ctx_.H;
  const bool m = ctx_.mirrored;
  switch (kind_) {
    case Kind::Gator:
      o->x = m ? 0.35 * W : 0.65 * W;
      o->xScale = m ? -1 : 1;
      o->y = 0.9 * H;
      o->yScale = 0.05;
      break;
    case Kind::Maneater:
      o->x = m ? 0.3 * W : 0.7 * W;
      o->xScale = m ? -1 : 1;
      o->y = 1.1 * H;
      break;
    case Kind::FireBird:
      o->x = m ? 0.3 * W : 0.7 * W;
      o->y = H;
      o->xScale = m ? -0.5 : 0.5;
      o->yScale = 0.5;
      o->rotation = m ? 45 : -45;
      break;
  }
  o->alpha = 0;
  o->isVisible = onItsWorld();
  if (kind_ == Kind::FireBird && onItsWorld()) static_cast<qm::Sprite*>(o)->play();
}

void PitCreature::start() {
  if (onItsWorld()) ctx_.later(2000, [this] { cycle(); });
}

void PitCreature::cycle() {
  auto* o = gfx_.get();
  if (!o || ctx_.screen.hiding) return;
  const double W = ctx_.W, H = ctx_.H;
  // Up for two seconds, then down; the next rise after `pause` ms.
  auto again = [this](double pause) {
    return [this, pause] {
      if (!ctx_.screen.hiding) ctx_.later(pause, [this] { cycle(); });
    };
  };
  switch (kind_) {
    case Kind::Gator:
      ctx_.tween(o, Props().yScale(1).alpha(1), 1000);
      ctx_.tween(o, Props().yScale(0.05).alpha(0), 1000, 2000, qm::Easing::Linear, again(2000));
      break;
    case Kind::Maneater:
      ctx_.tween(o, Props().y(0.92 * H).alpha(1), 1000);
      ctx_.tween(o, Props().y(1.1 * H).alpha(0), 1000, 2000, qm::Easing::Linear, again(2000));
      break;
    case Kind::FireBird: {
      // Rises at a random place of the pit, leaning toward the middle.
      const int x = ctx_.engine.random().range(static_cast<int>(std::ceil(0.22 * W)),
                                               static_cast<int>(std::floor(0.78 * W)));
      o->x = x;
      if (x < 0.5 * W) {
        o->xScale = 0.5;
        o->rotation = -45;
      } else {
        o->xScale = -0.5;
        o->rotation = 45;
      }
      o->yScale = 0.01;
      o->y = H;
      ctx_.tween(o, Props().y(0.85 * H).yScale(0.5).alpha(1), 1000);
      ctx_.tween(o, Props().y(H).yScale(0.01).alpha(0), 1000, 2000, qm::Easing::Linear, again(5000));
      break;
    }
  }
}

}  // namespace bridge
