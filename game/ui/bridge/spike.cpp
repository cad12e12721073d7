#include "game/ui/bridge/spike.h"

#include <string>

#include "game/ui/play/props.h"

namespace bridge {

namespace {

// Each spike's period once it runs, by number (ms).
constexpr double kRearm[3] = {2500, 2000, 1500};

double spikeX(const level_mapper::LevelRow& row, int n) {
  return n == 1 ? row.spike_1_x : n == 2 ? row.spike_2_x : row.spike_3_x;
}

}  // namespace

Spike::Spike(const CastContext& ctx, int n)
    : ctx_(ctx), n_(n), used_(n <= ctx.row.num_spikes_on_bridge), x_(spikeX(ctx.row, n)) {}

void Spike::build() {
  const std::string num = std::to_string(n_);
  gfx_ = ctx_.sheets.make(ctx_.view, "spike", "gfx_spike_" + num);
  auto* m = ctx_.view.make<qm::Rect>(0.035 * ctx_.W, 0.035 * ctx_.H);
  m->name = "gfx_spike_mask_" + num;
  m->isVisible = false;
  mask_ = m;
}

void Spike::place() {
  const double W = ctx_.W, H = ctx_.H;
  const double x = ctx_.mirrored ? W - x_ * W : x_ * W;
  auto* g = gfx_.get();
  g->x = x;
  g->y = 0.74 * H;
  g->alpha = 0;
  g->setFrame(1);
  auto* m = mask_.get();
  m->x = x + 1;
  m->y = 0.74 * H;
  bodyRemoved_ = false;
}

void Spike::addBody() {
  if (auto* m = mask_.get(); m && !bodyRemoved_) makeBody(*m);
}

void Spike::makeBody(qm::Rect& m) {
  ctx_.physics.addBody(&m, play::body_def(play::Body::Spikes, qm::BodyType::Static,
                                          {qm::ShapeDef::box(m.width(), m.height(), 1, 1, 0.05)}));
}

void Spike::fadeIn() {
  if (!used_) return;
  if (auto* g = gfx_.get()) ctx_.tween(g, play::Props().alpha(1), 250);
}

void Spike::arm(double ms, double firstMs) {
  rhythm_.restart();
  const auto in = rhythm_.scope();
  if (used_) {
    ctx_.later(ms, [this] { step(); });
  } else {
    ctx_.later(firstMs, [this] {
      if (auto* g = gfx_.get()) g->isVisible = false;
    });
  }
}

void Spike::stop() { rhythm_.end(); }

// Runs in the rhythm's lifetime, so the next step belongs to it too.
void Spike::step() {
  ctx_.later(kRearm[n_ - 1], [this] { step(); });
  if (auto* g = gfx_.get()) {
    g->setFrame(n_ == 2 ? 1 : 2);
    g->play();
  }
}

void Spike::rest() {
  bodyRemoved_ = false;
  if (auto* g = gfx_.get()) {
    g->pause();
    g->setFrame(1);
  }
}

void Spike::tick() {
  auto* g = gfx_.get();
  if (!g) return;
  qm::Ref<qm::Rect> mask = mask_;
  if (g->frame() == 1 && !bodyRemoved_) {
    bodyRemoved_ = true;
    ctx_.later(10, [this, mask] {
      if (auto* m = mask.get(); m && m->body()) ctx_.physics.removeBody(m);
    });
  } else if (g->frame() != 1 && bodyRemoved_) {
    bodyRemoved_ = false;
    ctx_.later(10, [this, mask] {
      if (ctx_.screen.hiding) return;
      if (auto* m = mask.get()) makeBody(*m);
    });
  }
}

}  // namespace bridge
