// The exit tally: what the hero carries, the world bonus, the points they
// earn and the new total sliding up from the bottom right. The new total is
// stored before any of the display has run, so closing the application
// during the tally loses nothing.
#include "game/ui/play/tally.h"

#include <string>

#include "engine/engine.h"
#include "game/ui/play/props.h"
#include "game/util/settings.h"

namespace play {

namespace {
const char* const kFont = "inner-sanctum.regular.ttf";
const qm::Color kRim{0.12f, 0.07f, 0.03f, 0.9f};
}

struct Tally::Objects {
  qm::Ref<qm::EmbossedText> carrying, bonus, points;
  qm::Ref<qm::Rect> divider;
  qm::Ref<qm::Text> total;
  qm::Ref<qm::Image> backer;
  qm::Ref<qm::Circle> shade;
  qm::Engine* engine = nullptr;   // the screen's
};

void Tally::create(qm::Engine& engine) {
  if (exists()) destroy();
  o_ = std::make_shared<Objects>();
  o_->engine = &engine;
  auto& root = engine.stage().root();
  const auto& c = engine.content();
  const double W = c.W, H = c.H;

  auto* shade = root.make<qm::Circle>(0.36 * H);
  shade->name = "gfx_shade";
  shade->tint = {0, 0, 0, 1};
  shade->x = 0.5 * W;
  shade->y = 0.5 * H;
  shade->alpha = 0;
  o_->shade = shade;

  auto text = [&](const char* name, double size) {
    auto* t = root.make<qm::EmbossedText>("1 : 1", kFont, size, qm::TextAlign::Center);
    t->name = name;
    t->x = 0.5 * W;
    t->y = 0.5 * H;
    t->alpha = 0;
    t->xScale = 0.5;
    // White over the cave's and bridge's art: a dark rim keeps it readable.
    t->outline = kRim;
    t->outlineWidth = 1.2;
    return t;
  };
  o_->carrying = text("carrying_text", 20);
  o_->bonus = text("world_bonus_text", 20);
  o_->points = text("points_text", 40);

  auto* divider = root.make<qm::Rect>(0.3 * W, 0.015 * H);
  divider->name = "divider";
  divider->tint = {0.9f, 0.9f, 0.9f, 1};
  divider->x = 0.5 * W;
  divider->y = 0.5 * H;
  divider->alpha = 0;
  o_->divider = divider;

  auto* backer = root.make<qm::Image>("gfx/high_score_backer.png");
  backer->name = "gfx_total";
  backer->xScale = 0.71;
  backer->yScale = 0.61;
  backer->x = 0.5 * W;
  backer->y = 1.2 * H;
  backer->alpha = 0;
  o_->backer = backer;

  auto* total = root.make<qm::Text>("0", qm::Text::systemFontBold(), 16, qm::TextAlign::Left);
  total->name = "total_value";
  total->anchorX = 0;
  total->xScale = 0.75;
  total->x = 0.85 * W;
  total->y = 1.2 * H;
  total->alpha = 0;
  o_->total = total;
}

namespace {

// The motions of the tally's pieces (ms): in, out after the reading time,
// and the total's slide up from below the screen and back.
void grow_in(qm::Tweens& tweens, qm::DisplayObject* o, double sx, double sy, double a) {
  tweens.cancelAll(o);
  o->xScale = o->yScale = 0.01;
  o->alpha = 0;
  tweens.to(o, Props().xScale(sx).yScale(sy).alpha(a), 250);
}

void go_out(qm::Tweens& tweens, qm::DisplayObject* o, std::function<void()> then = {}) {
  tweens.to(o, Props().xScale(0.01).yScale(0.01).alpha(0.0), 250, 2500, qm::Easing::Linear,
            std::move(then));
}

void slide_up(qm::Tweens& tweens, qm::DisplayObject* o, double H) {
  tweens.cancelAll(o);
  o->y = 1.2 * H;
  o->alpha = 1;
  tweens.to(o, Props().y(0.925 * H), 500);
  tweens.to(o, Props().y(1.2 * H), 500, 2500);
}

}  // namespace

void Tally::run(const Counts& counts, int world, qm::DisplayObject* hero, double doorX,
                double doorY, std::function<void()> done) {
  // The score first: nothing below may fail to store it.
  const int sum = counts.sum();
  const long long points = static_cast<long long>(sum) * world;
  const long long newTotal = setting::total() + points;
  setting::set_total(newTotal);
  counts.store();
  qm::Files::checkpoint();   // on disk before the next screen starts

  if (!o_) {
    if (done) done();
    return;
  }
  show(sum, world, points, newTotal, hero, doorX, doorY, std::move(done));
}

void Tally::show(int sum, int world, long long points, long long newTotal, qm::DisplayObject* hero,
                 double doorX, double doorY, std::function<void()> done) {
  qm::Tweens& tweens = o_->engine->tweens();
  const auto& c = o_->engine->content();
  const double W = c.W, H = c.H;

  if (auto* t = o_->carrying.get()) t->tint = {1, 1, 1, 1};
  if (auto* t = o_->bonus.get()) t->tint = {1, 1, 1, 1};

  // The hero shrinks into the door.
  if (hero) {
    const double sx = hero->xScale < 0 ? -0.1 : 0.1;
    tweens.to(hero, Props().x(doorX).y(doorY + 5).xScale(sx).yScale(0.1).alpha(0.5), 250);
  }

  // What is carried, the world bonus, the shade and the divider grow in
  // (all but the carrying text go out on their own).
  auto* carrying = o_->carrying.get();
  if (carrying) {
    carrying->setText("carrying  +  " + std::to_string(sum));
    carrying->x = 0.5 * W;
    carrying->y = 0.3 * H;
    grow_in(tweens, carrying, 0.35, 0.85, 1);
  }
  if (auto* t = o_->bonus.get()) {
    t->setText("world bonus  x  " + std::to_string(world));
    t->x = 0.5 * W;
    t->y = 0.4 * H;
    grow_in(tweens, t, 0.35, 0.85, 1);
    go_out(tweens, t);
  }
  if (auto* s = o_->shade.get()) {
    grow_in(tweens, s, 1, 1, 0.5);
    go_out(tweens, s);
  }
  if (auto* d = o_->divider.get()) {
    d->x = 0.5 * W;
    d->y = 0.5 * H;
    grow_in(tweens, d, 1, 1, 1);
    go_out(tweens, d);
  }
  // The new total slides up on its backer; the points grow in.
  if (auto* b = o_->backer.get()) {
    b->x = 0.87 * W;
    slide_up(tweens, b, H);
  }
  if (auto* t = o_->points.get()) {
    t->setText(std::to_string(points));
    t->x = 0.5 * W;
    t->y = 0.625 * H;
    grow_in(tweens, t, 0.5, 1, 1);
    go_out(tweens, t);
  }
  if (auto* t = o_->total.get()) {
    t->setText(std::to_string(newTotal));
    t->x = 0.85 * W;
    slide_up(tweens, t, H);
  }
  // The carrying text goes last, and then the screen goes on.
  if (carrying) {
    go_out(tweens, carrying, std::move(done));
  } else if (done) {
    done();
  }
}

void Tally::hide() {
  if (!o_) return;
  qm::DisplayObject* all[] = {o_->backer.get(), o_->shade.get(),  o_->carrying.get(),
                              o_->bonus.get(),  o_->total.get(),  o_->points.get(),
                              o_->divider.get()};
  for (auto* o : all) {
    if (!o) continue;
    o_->engine->tweens().cancelAll(o);
    o->alpha = 0;
  }
}

void Tally::destroy() {
  if (!o_) return;
  qm::DisplayObject* all[] = {o_->backer.get(), o_->shade.get(),  o_->carrying.get(),
                              o_->bonus.get(),  o_->total.get(),  o_->points.get(),
                              o_->divider.get()};
  for (auto* o : all)
    if (o) o->removeSelf();
  o_.reset();
}

bool Tally::exists() const { return o_ && o_->carrying; }

}  // namespace play
