// The cave's dangers as a set: the dragon with its two fireballs along the
// top of the screen, and the floor creatures the level's row puts in
// (spider, knight, slug, orge, up to two skeletons). Each is a class of its
// own; here they are built in draw order, placed, ticked in order, and
// matched by the contact rule that kills the hero.
#include "game/ui/cave/cave_scene.h"
#include "game/util/level_mapper.h"

namespace cave {

// ---------------------------------------------------------------------------
// Build and place

// In this order (the view's draw order and the order the bodies are made
// in): the dragon in the root layer, the fireballs, spider, knight, slug,
// orge and skeletons in the view.
void CaveScene::buildCreatures() {
  auto& eng = engine();
  auto& ph = eng.physics();
  auto& v = view();
  const auto& row = level_mapper::row(level_);
  const Area area{W_, H_};
  dragon_.emplace(sheets_, eng.stage().root(), row, level_, world_, area);
  if (FireballLauncher::in(row)) launcher_.emplace(eng, ph, sheets_, v, level_, world_, area);
  if (Spider::in(row)) spider_.emplace(ph, sheets_, v, row, area);
  if (Knight::in(row)) knight_.emplace(ph, sheets_, v, row, area);
  if (Slug::in(row)) slug_.emplace(eng, ph, sheets_, v, row, area);
  if (Orge::in(row)) orge_.emplace(ph, sheets_, v, row, area);
  const int skeletons = Skeleton::count(row);
  skeletons_.reserve(static_cast<std::size_t>(skeletons));
  for (int i = 0; i < skeletons; ++i) skeletons_.emplace_back(i, ph, sheets_, v, row, area);
}

// Where each starts the visit. The orge waits at the exit door; skeletons
// stand where the row puts them, not mirrored.
void CaveScene::placeCreatures() {
  if (dragon_) dragon_->place();
  if (spider_) spider_->place();
  if (knight_) knight_->place(mirrored_);
  if (slug_) slug_->place();
  if (orge_) orge_->place(exitX_, exitY_, mirrored_);
  for (Skeleton& s : skeletons_) s.place();
}

// The floor's walkers (spider, orge, slug, knight) in or out of sight; the
// skeletons are always in sight.
void CaveScene::setWalkersVisible(bool v) {
  if (spider_) spider_->setVisible(v);
  if (orge_) orge_->setVisible(v);
  if (slug_) slug_->setVisible(v);
  if (knight_) knight_->setVisible(v);
}

// The cave's view has gone, and the sprites with it.
void CaveScene::forgetCreatures() {
  if (dragon_) dragon_->remove();
  dragon_.reset();
  launcher_.reset();
  spider_.reset();
  knight_.reset();
  slug_.reset();
  orge_.reset();
  skeletons_.clear();
}

// ---------------------------------------------------------------------------
// The per-frame motion, floor creatures first and then the dragon

void CaveScene::creaturesTick() {
  qm::Sprite* hero = hero_.get();
  if (knight_) knight_->tick();
  if (spider_) spider_->tick();
  if (orge_ && hero) orge_->tick(*hero, dead_ || waiting_ || finished_);
  if (slug_ && hero && !dead_ && !finished_) slug_->tick(*hero);
  // The skeletons guard their columns only while the hero is in play and
  // after the first move of a drag.
  if (hero && !dead_ && !waiting_ && !finished_ && drag_.rule.last) {
    for (Skeleton& s : skeletons_) s.tick(hero->x, *drag_.rule.last);
  }
  if (dragon_) dragon_->tick(waiting_, dead_);
}

// Fireballs are thrown only once the hero has left the door; a throw brings
// a fireball in front of the popup, which the tick puts back on top.
void CaveScene::launcherTick() {
  qm::Sprite* hero = hero_.get();
  if (!launcher_ || waiting_ || !dragon_ || !hero) return;
  if (launcher_->tick(dragon_->sprite(), *hero, drag_.facing)) popupBehind_ = true;
}

// ---------------------------------------------------------------------------
// The contact rule

void CaveScene::onContact(const qm::Collision& c) {
  if (!contactOn_ || dead_ || finished_) return;
  qm::Sprite* hero = hero_.get();
  if (!armed_ || waiting_ || !hero) return;
  qm::DisplayObject* other = nullptr;
  if (c.object1 == hero) other = c.object2;
  else if (c.object2 == hero) other = c.object1;
  if (!other) return;

  // Ordinary items.
  for (Item& it : items_) {
    if (it.kind != ItemKind::Key && other == it.obj.get()) {
      if (it.hasHome) pickup(it);
      return;
    }
  }
  // Deadly.
  if (spider_ && spider_->is(other)) return die(Spider::kKiller);
  if (knight_ && knight_->is(other)) return die(Knight::kKiller);
  for (const Skeleton& s : skeletons_)
    if (s.is(other)) return die(Skeleton::kKiller);
  if (slug_ && slug_->is(other)) return die(Slug::kKiller);
  if (orge_ && orge_->is(other)) return die(Orge::kKiller);
  if (launcher_ && launcher_->is(other)) return die(FireballLauncher::kKiller);
  // The key.
  Item& key = items_[static_cast<int>(ItemKind::Key)];
  if (other == key.obj.get()) {
    if (key.hasHome) takeKey(key);
    return;
  }
  // The open exit door.
  if (other == exitDoor_.get() && pickupCounter_ == pickupTarget_) completeLevel();
}

}  // namespace cave
