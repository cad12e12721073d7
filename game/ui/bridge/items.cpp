// The bridge's collectibles: four coins placed at random along the walkway,
// the key (or, on a world's last stage, the chest) that falls once the fourth
// is taken, the exit door opening and the chest's skull celebration.

#include <cmath>
#include <string>
#include <vector>

#include "game/ui/bridge/bridge.h"
#include "game/ui/play/bodies.h"
#include "game/ui/play/props.h"
#include "game/util/progress.h"
#include "game/util/settings.h"
#include "game/util/sfx_mgr.h"

namespace bridge {

using play::Props;

namespace {
constexpr int kMaxCount = 99;
constexpr double kCoinFrameWidth = 64;    // unscaled width of a coin-sheet frame
constexpr play::Body kCoinBodies[4] = {play::Body::Coin, play::Body::Apple, play::Body::Cherry,
                                       play::Body::Gem};
}  // namespace

void BridgeScene::setUpItems() {
  for (auto& r : coins_) {
    auto* c = r.get();
    c->xScale = c->yScale = 0.3;
    c->x = -0.5 * W_;
    c->y = 0.74 * H_;
    c->alpha = 0;
    c->play();
  }
  auto* k = key_.get();
  k->xScale = k->yScale = 0.25;
  k->x = -0.5 * W_;
  k->y = 0.73 * H_;
  k->alpha = 0;
  k->play();

  auto* ch = chest_.get();
  ch->xScale = ch->yScale = 0.35;
  ch->x = 0.5 * W_;        // parked above the screen until it drops
  ch->y = -0.5 * H_;
  ch->alpha = 0;

  auto* s = skull_.get();
  s->xScale = s->yScale = 0.5;
  s->x = 0.5 * W_;
  s->y = 0.7 * H_;
  s->alpha = 0;

  num_of_items_ = 5;
  num_of_items_collected_ = 0;
  chestTaken_ = false;
}

void BridgeScene::addItemBodies() {
  auto& ph = engine().physics();
  for (int i = 0; i < 4; ++i) {
    qm::BodyDef d;
    d.type = qm::BodyType::Kinematic;
    d.name = play::name_of(kCoinBodies[i]);
    d.shapes.push_back(qm::ShapeDef::circle(10, 0, 0, 0).group(-1));
    if (auto* c = coins_[i].get()) ph.addBody(c, d);
  }
  {
    qm::BodyDef d;
    d.type = qm::BodyType::Kinematic;
    d.name = play::name_of(play::Body::Key);
    d.shapes.push_back(qm::ShapeDef::circle(10, 0, 0, 0).group(-1));
    if (auto* k = key_.get()) ph.addBody(k, d);
  }
  {
    qm::BodyDef d;
    d.type = qm::BodyType::Kinematic;
    d.name = play::name_of(play::Body::Chest);
    d.shapes.push_back(qm::ShapeDef::circle(22, 0, 0, 0));
    if (auto* c = chest_.get()) ph.addBody(c, d);
  }
}

void BridgeScene::hideItems() {
  for (auto& r : coins_)
    if (auto* c = r.get()) c->x = -0.5 * W_;
  if (auto* k = key_.get()) k->x = -0.5 * W_;
}

// Draws the four coins' x from their ranges until no two are closer than a
// fifth of a coin's unscaled width. The generator is seeded from the wall
// clock once; redrawing with a fresh seed of the same second would repeat the
// same draws for ever, so the retries continue the sequence, and after a
// bounded number of tries the last draw stands.
void BridgeScene::placeItems() {
  auto& rnd = engine().random();
  rnd.seed(static_cast<std::uint64_t>(engine().osTime()));
  const double lo[4] = {0.15, 0.35, 0.55, 0.65}, hi[4] = {0.3, 0.45, 0.6, 0.75};
  const double minGap = 0.2 * kCoinFrameWidth;
  double xs[4] = {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (int i = 0; i < 4; ++i) {
      const int a = static_cast<int>(std::ceil(lo[i] * W_));
      const int b = static_cast<int>(std::floor(hi[i] * W_));
      xs[i] = rnd.range(a, b < a ? a : b);
      if (mirrored_) xs[i] = W_ - xs[i];
    }
    bool tooClose = false;
    for (int i = 0; i < 4 && !tooClose; ++i)
      for (int j = i + 1; j < 4; ++j)
        if (std::fabs(xs[i] - xs[j]) < minGap) {
          tooClose = true;
          break;
        }
    if (!tooClose) break;
  }
  for (int i = 0; i < 4; ++i) {
    if (auto* c = coins_[i].get()) {
      c->x = xs[i];
      c->y = 0.74 * H_;
      c->alpha = 1;
    }
  }
}

void BridgeScene::pickUp(qm::DisplayObject* item) {
  if (!item) return;
  // Counted; every item but the last is a coin that sounds and is stored.
  ++num_of_items_collected_;
  if (num_of_items_collected_ != num_of_items_) {
    sfx_mgr::coin();
    counts_.coins = std::min(counts_.coins + 1, kMaxCount);
    setting::set_coins(counts_.coins);
  }
  // Off the screen a moment later.
  qm::Ref<qm::DisplayObject> ref(item);
  later(10, [this, ref] {
    if (auto* o = ref.get()) o->x = -0.5 * W_;
  });
  // The last item brings down the prize (key or chest).
  if (num_of_items_collected_ == num_of_items_ - 1) later(10, [this] { dropPrize(); });
}

// An item placed over the hero while it waited in the entry door touched it
// when contacts did not count; that contact will not begin again, and the
// item's kinematic body would stand in the hero's way for good. So when play
// begins, every item already touching the hero is taken as if touched now.
void BridgeScene::takeItemsUnderHero() {
  auto* h = hero_.get();
  if (!h || !h->body() || dead_ || finished_ || leaving_ || !contacts_.active()) return;
  std::vector<qm::DisplayObject*> touching;
  for (qm::Body* other : engine().physics().touching(h)) {
    switch (play::body_kind(other->name())) {
      case play::Body::Coin:
      case play::Body::Apple:
      case play::Body::Cherry:
      case play::Body::Gem:
      case play::Body::Key: touching.push_back(other->object()); break;
      default: break;
    }
  }
  for (auto* o : touching) pickUp(o);
}

void BridgeScene::dropPrize() {
  if (stage_ != 7) {
    auto* k = key_.get();
    if (!k) return;
    engine().tweens().cancelAll(k);
    k->alpha = 1;
    k->x = 0.5 * W_;
    k->y = -0.5 * H_;
    k->rotation = 0;
    tween(k, Props().y(0.73 * H_).rotation(-360), 1500, 0, qm::Easing::Linear,
                [] { sfx_mgr::key(); });
  } else {
    auto* c = chest_.get();
    if (!c) return;
    engine().tweens().cancelAll(c);
    c->alpha = 1;
    c->x = 0.5 * W_;
    c->y = -0.5 * H_;
    c->rotation = 0;
    tween(c, Props().y(0.7 * H_), 1000, 0, qm::Easing::InOutBounce);
  }
}

void BridgeScene::openExitDoor() {
  auto* d = door2_.get();
  if (!d || num_of_items_collected_ != num_of_items_ || d->frame() != 1) return;
  d->setFrame(2);
  sfx_mgr::gate();
  counts_.keys = std::min(counts_.keys + 1, kMaxCount);
  setting::set_keys(counts_.keys);
}

void BridgeScene::chestTaken() {
  // The chest opens.
  if (auto* c = chest_.get()) c->setFrame(2);
  // Nothing more to do on this screen: no menu, contacts or touches.
  chestTaken_ = true;
  menuArmed_ = false;
  contacts_.end();
  popupTouch_.end();
  if (auto* h = hero_.get()) h->onTouch = nullptr;
  // The golden skull rises to the middle.
  auto* s = skull_.get();
  if (s) {
    engine().tweens().cancelAll(s);
    s->x = 0.5 * W_;
    s->y = 0.7 * H_;
    s->xScale = s->yScale = 0.01;
    s->alpha = 0;
    s->toFront();
  }
  sfx_mgr::trumpet();
  // The next level; after the last one, the completion screen.
  level_ = progress::advance_after_chest(level_);
  const bool end = level_ == 36;
  if (!s) {
    leave(end ? "hooray" : "picker");
    return;
  }
  tween(s, Props().scale(0.5).alpha(1).y(0.55 * H_), 350, 100);
  // The skull grows and fades, then the screen is left.
  tween(s, Props().scale(10).alpha(0), 500, 1600, qm::Easing::Linear,
              [this, end] { leave(end ? "hooray" : "picker"); });
}

void BridgeScene::wobbleSkull() {
  if (auto* s = skull_.get()) s->rotation = 8 * std::sin(engine().now() / 150.0);
}

}  // namespace bridge
