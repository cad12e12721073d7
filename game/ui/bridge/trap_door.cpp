#include "game/ui/bridge/trap_door.h"

#include <string>

#include "game/ui/play/drag.h"
#include "game/ui/play/props.h"

namespace bridge {

using play::Props;

namespace {

constexpr play::Body kFloor[3] = {play::Body::Ground1, play::Body::Ground2, play::Body::Ground3};

}  // namespace

TrapDoor::TrapDoor(const CastContext& ctx) : ctx_(ctx), active_(ctx.row.trap_door_active) {}

void TrapDoor::build() {
  auto* img = ctx_.view.make<qm::Image>("gfx/trap_door.png");
  img->name = "gfx_trap";
  door_ = img;
}

void TrapDoor::buildWalkway() {
  const double W = ctx_.W, H = ctx_.H;
  const double width[3] = {0.76 * W, 0.14 * W, 0.095 * W};
  for (int i = 0; i < 3; ++i) {
    auto* g = ctx_.view.make<qm::Rect>(width[i], 0.05 * H);
    g->name = "gfx_ground_" + std::to_string(i + 1);
    g->isVisible = false;
    floor_[i] = g;
  }
}

void TrapDoor::place() {
  const double W = ctx_.W, H = ctx_.H;
  auto* t = door_.get();
  t->x = ctx_.mirrored ? W - 0.805 * W : 0.805 * W;
  t->y = 0.77 * H;
  t->xScale = 0.55;
  t->yScale = 0.53;
  open_ = false;
  // The long piece from the entry side, the trap section after it, the
  // short piece up to the far edge.
  const auto& c = ctx_.engine.content();
  auto centreFrom = [](qm::Rect* r, double left) { r->x = left + 0.5 * r->width(); };
  if (!ctx_.mirrored) {
    centreFrom(floor_[0].get(), 0);
    centreFrom(floor_[2].get(), 0.76 * W + 1);
    floor_[1]->x = c.xMax - 0.5 * floor_[1]->width();
  } else {
    centreFrom(floor_[1].get(), 0);
    centreFrom(floor_[2].get(), 0.14 * W + 1);
    floor_[0]->x = c.xMax - 0.5 * floor_[0]->width();
  }
  for (auto& g : floor_) g->y = 0.785 * H;
}

void TrapDoor::addFloorBody(int i) {
  if (auto* g = floor_[i].get())
    ctx_.physics.addBody(g, play::body_def(kFloor[i], qm::BodyType::Static,
                                           {qm::ShapeDef::box(g->width(), g->height(), 1, 1, 0.05)}));
}

void TrapDoor::addBodies() {
  for (int i = 0; i < 3; ++i) {
    if (i == 2 && open_) continue;   // the trap is open right now
    addFloorBody(i);
  }
}

double TrapDoor::top() const {
  auto* t = door_.get();
  const double half = t ? 0.5 * t->height() : 0;
  return (t ? t->y : 0.77 * ctx_.H) - half;
}

void TrapDoor::arm() {
  if (active_) timer_ = ctx_.later(500, [this] { cycle(); });
}

void TrapDoor::stop() { ctx_.cancel(timer_); }

void TrapDoor::cycle() {
  auto* t = door_.get();
  if (!t) return;
  const double W = ctx_.W;
  const bool mirrored = ctx_.mirrored;
  // The pending swing ends; the door back at rest.
  ctx_.cancel(timer_);
  ctx_.engine.tweens().cancelAll(t);
  const double restX = mirrored ? W - 0.805 * W : 0.805 * W;
  t->rotation = 0;
  t->x = restX;
  t->y = 0.77 * ctx_.H;
  // The door swings open, then shut again.
  ctx_.tween(t, Props().xScale(0.01).x(mirrored ? 0.12 * W : 0.88 * W), 150, 0,
             qm::Easing::InOutBounce, [this, restX, mirrored] {
               // Open: the trap section has no floor.
               if (auto* g = floor_[2].get(); g && g->body()) ctx_.physics.removeBody(g);
               open_ = true;
               const ScreenState& s = ctx_.screen;
               if (!s.dead && !s.finished && !s.leaving && !s.hiding)
                 timer_ = ctx_.later(2500, [this] { cycle(); });
               auto* tt = door_.get();
               if (!tt) return;
               ctx_.tween(tt, Props().xScale(mirrored ? -0.55 : 0.55).x(restX), 150, 1000,
                          qm::Easing::InOutBounce, [this] {
                            if (ctx_.screen.leaving || ctx_.screen.hiding) return;
                            addFloorBody(2);
                            open_ = false;
                          });
             });
}

void TrapDoor::dropThrough(qm::DisplayObject* hero, play::Drag& drag) {
  auto* g = floor_[2].get();
  if (!hero || !g || !open_) return;
  const double left = g->x - 0.5 * g->width();
  if (hero->x > left && hero->x < left + g->width()) {
    if (auto* b = hero->body()) {
      // The door holds the fall at 300 units/s: gravity, which the hero
      // update set again this tick, would add a step's worth to it.
      b->setGravityScale(0);
      b->setLinearVelocity(0, 300);
      b->setFixedRotation(false);
    }
    drag.release(hero);
  }
}

}  // namespace bridge
