/*
 * Makes the world's flyer and sends it across the sky in repeated passes. make() must come before
 * start(), which does nothing without a sprite. From then on a timer runs pass(), and the end of
 * each crossing sets the next timer, until stop() clears held_.
 */
#include "game/ui/bridge/flyer.h"

#include "game/ui/play/props.h"

namespace bridge {

using play::Props;

const char* Flyer::sheet_of(int world) {
  switch (world) {
    case 1: return "bat";
    case 2: return "eyeball";
    case 3: return "phoenix";
    case 5: return "twin";
    default: return nullptr;   // no flyer in world 4
  }
}

void Flyer::make() {
  const char* sheet = sheet_of(ctx_.world);
  if (!sheet) return;
  const double scale = ctx_.world == 1 ? 1 : ctx_.world == 5 ? 0.5 : 0.75;
  const double W = ctx_.W, H = ctx_.H;
  const bool mirrored = ctx_.mirrored;
  auto* f = ctx_.sheets.make(ctx_.view, sheet, "gfx_flyer");
  const bool twin = ctx_.world == 5;
  f->xScale = mirrored ? -scale : scale;
  f->yScale = scale;
  f->rotation = twin ? (mirrored ? -20 : 20) : 0;
  const double off = twin ? 0.2 : 0.1;
  f->x = mirrored ? W + off * W : -off * W;
  f->y = twin ? 0.28 * H : 0.16 * H;
  f->alpha = 1;
  f->play();
  gfx_ = f;
}

void Flyer::start() {
  if (gfx_ && ctx_.level != 35) {
    held_ = true;
    timer_ = ctx_.later(500, [this] { pass(); });
  }
}

void Flyer::stop() {
  ctx_.cancel(timer_);
  held_ = false;
}

void Flyer::pass() {
  // The timer has fired; with 0 here, stop() has nothing to cancel.
  timer_ = 0;
  auto* f = gfx_.get();
  if (!f || !held_ || ctx_.level == 35) return;
  const double W = ctx_.W;
  const bool mirrored = ctx_.mirrored;
  f->x = mirrored ? 1.2 * W : -0.2 * W;
  ctx_.raisePopup();
  ctx_.tween(f, Props().x(mirrored ? -0.2 * W : 1.2 * W), 10000, 0, qm::Easing::Linear, [this] {
    // stop() cancels the timer but not a crossing under way, so held_ is asked again before
    // another pass is armed.
    if (!held_) return;
    const double pause = ctx_.world == 5 ? ctx_.row.dragon_delay : 11000;
    timer_ = ctx_.later(pause, [this] { pass(); });
  });
}

}  // namespace bridge
