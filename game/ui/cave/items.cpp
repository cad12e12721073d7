// Cave items: one on the floor at a time, at a random spot; taking it
// brings the next. At pickup counter = target - 1 the key comes instead;
// the key opens the exit door, and walking into the open door completes the
// level. Body changes a contact causes are made 5 ms later, outside the
// contact's handling.
#include <algorithm>
#include <cmath>

#include "game/ui/cave/cave_scene.h"
#include "engine/texture.h"
#include "game/ui/play/pictures.h"
#include "game/ui/play/bodies.h"
#include "game/util/progress.h"
#include "game/util/sfx_mgr.h"

namespace cave {

namespace {

constexpr double kItemRadius = 10;   // an item's body

struct ItemDef {
  ItemKind kind;
  const char* sheet;
  const char* name;     // object name
  play::Body body;
  double scale;
};
// In the view's drawing order: cherry, key, apple, coin, gem.
constexpr ItemDef kItems[kItemKinds] = {
    {ItemKind::Cherry, "cherry", "gfx_cherry", play::Body::Cherry, 0.4},
    {ItemKind::Key, "key", "gfx_key", play::Body::Key, 0.25},
    {ItemKind::Apple, "apple", "gfx_apple", play::Body::Apple, 0.3},
    {ItemKind::Coin, "coin", "gfx_coin", play::Body::Coin, 0.3},
    {ItemKind::Gem, "gem", "gfx_gem", play::Body::Gem, 0.2},
};

int& count_of(play::Counts& c, ItemKind k) {
  switch (k) {
    case ItemKind::Coin: return c.coins;
    case ItemKind::Apple: return c.apples;
    case ItemKind::Cherry: return c.cherries;
    case ItemKind::Gem: return c.gems;
    case ItemKind::Key: return c.keys;
  }
  return c.coins;
}

void play_sound(ItemKind k) {
  switch (k) {
    case ItemKind::Coin: sfx_mgr::coin(); break;
    case ItemKind::Apple: sfx_mgr::crunch(); break;
    case ItemKind::Cherry: sfx_mgr::squish(); break;
    case ItemKind::Gem: sfx_mgr::ding(); break;
    case ItemKind::Key: sfx_mgr::gate(); break;
  }
}

}  // namespace

void CaveScene::buildItems() {
  for (int i = 0; i < kItemKinds; ++i) {
    Item& it = items_[i];
    it.kind = kItems[i].kind;
    it.obj = sheets_.make(view(), kItems[i].sheet, kItems[i].name);
    it.obj->xScale = it.obj->yScale = kItems[i].scale;
    it.obj->play();
  }
}

// Not in use: hidden and parked off-screen.
void CaveScene::parkItem(Item& it) {
  if (!it.obj) return;
  it.obj->isVisible = false;
  it.obj->x = -0.5 * W_;
}

// Every item hidden, without a home or a body, and no placement pending.
void CaveScene::resetItems() {
  for (Item& it : items_) {
    if (!it.obj) continue;
    cancel(it.spawnTimer);
    it.obj->isVisible = false;
    it.hasHome = false;
    if (it.obj->body()) engine().physics().removeBody(it.obj.get());
  }
}

void CaveScene::spawnItem() {
  auto& rnd = engine().random();
  // One in five is a fruit or a gem, else a coin; the key comes last.
  ItemKind kind = ItemKind::Coin;
  if (rnd.range(1, 5) == 1) {
    const int f = rnd.range(1, 3);
    kind = f == 1 ? ItemKind::Apple : f == 2 ? ItemKind::Cherry : ItemKind::Gem;
  }
  if (pickupCounter_ == pickupTarget_ - 1) kind = ItemKind::Key;
  // The spot, drawn now.
  double x = rnd.range(static_cast<int>(std::floor(0.05 * W_)), static_cast<int>(std::floor(0.95 * W_)));
  const double y = rnd.range(static_cast<int>(std::floor(0.6 * H_)), static_cast<int>(std::floor(0.95 * H_)));
  // A spot on a rock (the one in the floor's far corner reaches into the
  // drawing range) could never be touched, and the cave could not be
  // finished: slide it sideways, away from the rock's centre, until the
  // item only meets the rock's edge. No further draw is made.
  for (const Rock& r : rocks_) {
    const double reach = r.radius + kItemRadius;
    const double dy = y - r.homeY;
    if (std::hypot(x - r.homeX, dy) >= reach) continue;
    const double dx = std::sqrt(reach * reach - dy * dy);
    x = x >= r.homeX ? std::ceil(r.homeX + dx) : std::floor(r.homeX - dx);
  }
  // Placed 500 ms later.
  const int index = static_cast<int>(kind);
  Item& it = items_[index];
  cancel(it.spawnTimer);
  it.spawnTimer = later(500, [this, index, x, y] {
    Item& i = items_[index];
    i.spawnTimer = 0;
    qm::BodyDef def;
    def.type = qm::BodyType::Dynamic;
    def.shapes = {qm::ShapeDef::circle(kItemRadius, 0, 0, 0)};
    def.name = play::name_of(kItems[index].body);
    i.obj->x = x;
    i.obj->y = y;
    engine().physics().addBody(i.obj.get(), def);
    i.obj->isVisible = true;
    i.originX = x;
    i.originY = y;
    i.hasHome = true;
    if (i.kind == ItemKind::Key) sfx_mgr::key();
  });
}

// In the tick: an item never moves, whatever pushes it.
void CaveScene::holdItems() {
  for (Item& it : items_) {
    if (!it.hasHome) continue;
    it.obj->x = it.originX;
    it.obj->y = it.originY;
    if (qm::Body* b = it.obj->body()) b->setLinearVelocity(0, 0);
  }
}

void CaveScene::pickup(Item& it) {
  ++pickupCounter_;
  int& n = count_of(counts_, it.kind);
  n = std::min(99, n + 1);
  it.hasHome = false;   // taken: a second report of this contact counts nothing
  const int index = static_cast<int>(it.kind);
  later(5, [this, index] {
    Item& i = items_[index];
    parkItem(i);
    resetItems();
    play_sound(i.kind);
    spawnItem();
  });
}

void CaveScene::takeKey(Item& it) {
  sfx_mgr::gate();
  counts_.keys = std::min(99, counts_.keys + 1);
  it.hasHome = false;
  const int index = static_cast<int>(it.kind);
  later(5, [this, index] {
    parkItem(items_[index]);
    resetItems();
    ++pickupCounter_;
    exitDoor_->setFrame(2);
    qm::BodyDef def;
    def.type = qm::BodyType::Static;
    def.shapes = {qm::ShapeDef::circle(20, 100, 100, 0)};
    def.name = play::name_of(play::Body::Door);
    engine().physics().addBody(exitDoor_.get(), def);
  });
}

// The hero walked into the open exit door.
void CaveScene::completeLevel() {
  // Done: no more touches or tick; the world stops.
  finished_ = true;
  popupTouch_.end();
  tick_.end();
  engine().physics().pause();
  drag_.releaseJoint("there is still a physics object that could be cleaned up");
  // Into the door.
  const double sx = drag_.facing == Facing::Left ? -0.1 : 0.1;
  tween(hero_.get(), play::Props().x(exitX_).y(exitY_).xScale(sx).yScale(0.1).alpha(0), 250);
  // Progress (stores die_cnt_on_this_screen 0, on_deck, level, badge).
  progress::advance_after_cave(level_);
  // The next level's bridge: its pictures get ready while the tally runs.
  qm::expectPictures(play::bridge_pictures(level_ + 1));
  // The tally, then the bridge of the next level.
  tally_.run(counts_, world_, hero_.get(), exitX_, exitY_, [this] {
    if (leaving_) return;
    if (hero_) hero_->isVisible = false;
    preload("bridge");
    later(100, [this] {
      if (leaving_) return;
      hud_.show(0);
      if (dragon_) dragon_->hide();
      go("bridge", qm::Effect::SlideDown);
    });
  });
}

}  // namespace cave
