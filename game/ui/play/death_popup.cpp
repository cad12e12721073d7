// The death popup: a half-dark blocker over the whole screen, the popup
// picture and the two halves of the death message meeting at 0.53 H. It sits
// in the scene's view above everything else of the scene.
#include "game/ui/play/death_popup.h"

#include "engine/engine.h"
#include "game/ui/play/props.h"

namespace play {

void DeathPopup::create(qm::Engine& engine, qm::Group& view) {
  engine_ = &engine;
  destroy();
  const auto& c = engine.content();
  const double W = c.W, H = c.H;

  auto* blocker = view.make<qm::Rect>(c.xMax, c.yMax);
  blocker->name = "gfx_blocker";
  blocker->tint = {0, 0, 0, 1};
  blocker->x = 0.5 * (c.xMin + c.xMax);
  blocker->y = 0.5 * (c.yMin + c.yMax);
  blocker->setSize(c.xMax - c.xMin, c.yMax - c.yMin);   // the whole visible screen
  blocker->alpha = 0;
  blocker_ = blocker;

  auto* popup = view.make<qm::Image>("gfx/death_popup.png");
  popup->name = "gfx_death_popup";
  popup->x = 0.5 * W;
  popup->y = 0.5 * H;
  popup->alpha = 0;
  popup_ = popup;

  auto* top = view.make<qm::Image>("gfx/ye_ole_death_top.png");
  top->name = "gfx_text_top";
  top->tint = qm::Color::rgb255(255, 247, 31);
  top->anchorY = 1;
  top->x = 0.5 * W;
  top->y = 0.53 * H;
  top->xScale = 0.2;
  top->yScale = 0.3;
  top->alpha = 0;
  top_ = top;

  auto* bottom = view.make<qm::Image>("gfx/ye_ole_death_bottom.png");
  bottom->name = "gfx_text_bottom";
  bottom->tint = qm::Color::rgb255(255, 204, 0);
  bottom->anchorY = 0;
  bottom->x = 0.5 * W;
  bottom->y = 0.53 * H;
  // The two halves of the lettering are stored at different pixel sizes. The
  // lower half is laid out in the upper half's box, so that both halves,
  // grown to the same scale, are equally wide and meet edge to edge.
  if (top->width() > 0 && top->height() > 0) bottom->setSize(top->width(), top->height());
  bottom->xScale = 0.3;
  bottom->yScale = 0.2;
  bottom->alpha = 0;
  bottom_ = bottom;
}

void DeathPopup::open(std::function<void()> grown) {
  if (auto* b = blocker_.get()) {
    engine_->tweens().cancelAll(b);
    b->alpha = 0;
    engine_->tweens().to(b, Props().alpha(0.5), 200);
  }
  if (auto* p = popup_.get()) {
    engine_->tweens().cancelAll(p);
    p->xScale = p->yScale = 0.05;
    p->alpha = 1;
    engine_->tweens().to(p, Props().xScale(1.0).yScale(1.0), 200, 0, qm::Easing::Linear, std::move(grown));
  }
  for (auto* ref : {&top_, &bottom_}) {
    if (auto* t = ref->get()) {
      engine_->tweens().cancelAll(t);
      t->xScale = t->yScale = 0.05;
      t->alpha = 1;
      engine_->tweens().to(t, Props().xScale(0.17).yScale(0.3), 200);
    }
  }
}

void DeathPopup::close() {
  for (auto* ref : {&blocker_, &popup_, &top_, &bottom_}) {
    if (auto* o = ref->get()) {
      engine_->tweens().cancelAll(o);
      o->alpha = 0;
    }
  }
}

bool DeathPopup::isUp() const {
  auto* b = blocker_.get();
  return b && b->alpha > 0;
}

void DeathPopup::toFront() {
  for (auto* ref : {&blocker_, &popup_, &top_, &bottom_})
    if (auto* o = ref->get()) o->toFront();
}

void DeathPopup::destroy() {
  for (auto* ref : {&blocker_, &popup_, &top_, &bottom_}) {
    if (auto* o = ref->get()) o->removeSelf();
    ref->reset();
  }
}

}  // namespace play
