// The bridge scene's frame: building the view, the show and hide steps, the
// contact rule, the per-frame tick, death and retry, and the ways off the
// screen.
#include "game/ui/bridge/bridge.h"
#include "game/ui/play/bodies.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/texture.h"
#include "game/main.h"
#include "game/ui/play/pictures.h"
#include "game/ui/play/props.h"
#include "game/ui/play/rules.h"
#include "game/ui/screens.h"
#include "game/util/fx.h"
#include "game/util/level_mapper.h"
#include "game/util/progress.h"
#include "game/util/services.h"
#include "game/util/settings.h"
#include "game/util/sfx_mgr.h"

namespace bridge {

using play::Props;

// ---------------------------------------------------------------------------
// Helpers

// The contact rule: what the hero touches kills it or is picked up.
void BridgeScene::listenContacts() {
  listenCollisions(contacts_, [this](const qm::Collision& c) { onCollision(c); });
}

void BridgeScene::stopEmitter() {
  if (auto* e = engine().particles().get(emitter_)) {
    e->stop();
    e->clean();
  }
}

void BridgeScene::cancelTrapAndSpikeTimers() {
  if (cast_) cast_->stopHazards();
}

// Every body the bridge made: the engine's one physics world may already hold
// the next screen's bodies, so the bridge removes its own rather than
// stopping the world under them.
void BridgeScene::removeOwnBodies() {
  auto& ph = engine().physics();
  drag_.releaseJoint();
  std::vector<qm::DisplayObject*> withBodies;
  std::function<void(qm::Group&)> walk = [&](qm::Group& g) {
    for (auto& c : g.children()) {
      if (c->body()) withBodies.push_back(c.get());
      if (c->kind() == qm::Kind::Group) walk(static_cast<qm::Group&>(*c));
    }
  };
  walk(view());
  for (auto* o : withBodies) ph.removeBody(o);
}

// ---------------------------------------------------------------------------
// Building

void BridgeScene::buildView() {
  auto& v = view();
  const auto& c = engine().content();
  const double cx = 0.5 * (c.xMin + c.xMax), cy = 0.5 * (c.yMin + c.yMax);

  auto image = [&](const char* path, const char* name) {
    auto* img = v.make<qm::Image>(path);
    img->name = name;
    return img;
  };

  auto* b = v.make<qm::Image>(play::bridge_background(world_), c.xMax - c.xMin, c.yMax - c.yMin);
  b->name = "gfx_bg";
  b->x = cx;
  b->y = cy;
  bg_ = b;

  cast_->knight.build();

  auto* ov = v.make<qm::Image>("gfx/bridge_bg_overlay.png", c.xMax - c.xMin, c.yMax - c.yMin);
  ov->name = "gfx_overlay";
  ov->x = cx;
  ov->y = cy;
  overlay_ = ov;

  door1_ = sheets_.make(v, "door", "gfx_door_1");
  door2_ = sheets_.make(v, "door", "gfx_door_2");

  cast_->gator.build();
  cast_->maneater.build();
  cast_->fireBird.build();
  cast_->pitchforks.build();

  cast_->trapDoor.build();
  hero_ = sheets_.make(v, "main_char_run", "gfx_player_run");

  for (auto& s : cast_->spikes) s.build();
  for (auto& e : cast_->eagles) e.build();
  for (auto& b : cast_->bugs) b.build();
  cast_->trapDoor.buildWalkway();

  flag_ = image("gfx/flag.png", "gfx_flag");

  // Items, back to front: cherry, key, skull, chest, apple, gem, coin.
  coins_[2] = sheets_.make(v, "coin", "gfx_cherry");
  key_ = sheets_.make(v, "key", "gfx_key");
  skull_ = image("gfx/skull_gold.png", "gfx_skull");
  chest_ = sheets_.make(v, "chest", "gfx_chest");
  coins_[1] = sheets_.make(v, "coin", "gfx_apple");
  coins_[3] = sheets_.make(v, "coin", "gfx_gem");
  coins_[0] = sheets_.make(v, "coin", "gfx_coin");

  for (auto& o : cast_->oinkers) o.build();
  cast_->fireballs.build();

  popup_.create(engine(), v);
  // The flyer comes after the ordering above (Cast::placeCreatures).
}

// ---------------------------------------------------------------------------
// Show

void BridgeScene::showWill() {
  readContent();

  // Analytics; a fresh visit: nobody is leaving, dying or through the door yet.
  ANAL::log("bridge", "scene", "show");
  leaving_ = false;
  hiding_ = false;
  waiting_ = true;
  dead_ = false;
  finished_ = false;
  sfx::stop_bg_music();

  // The level (read first: the objects depend on the world); a corrupt
  // value plays a real level.
  const int onDeck = setting::on_deck();
  readLevel(onDeck < 1 ? 1 : onDeck > 35 ? 35 : onDeck);

  // This level's creatures and hazards; the view, the heads-up display and
  // the exit tally, with the carried counts.
  cast_.emplace(CastContext{engine(), engine().physics(), sheets_, view(), level_mapper::row(level_),
                           level_, world_, W_, H_, mirrored_,
                           ScreenState{dead_, finished_, leaving_, hiding_},
                           [this] { popup_.toFront(); }});
  buildView();
  openHud();
  listenMenu();

  // The ambient haze.
  emitter_ = fx::make_ambient(&view(), world_);
  num_of_items_ = 5;

  // Mirrored levels flip the background.
  if (mirrored_) {
    bg_->xScale = -1;
    overlay_->xScale = -1;
  }

  // Doors, hero, items and traps in their places.
  auto mx = [this](double x) { return mirrored_ ? W_ - x : x; };
  for (auto* d : {door1_.get(), door2_.get()}) {
    d->xScale = 0.7;
    d->yScale = 0.66;
    d->y = 0.68 * H_;
  }
  door1_->x = mx(0.105 * W_);
  door2_->x = mx(0.94 * W_);
  door1_->setFrame(2);
  door2_->setFrame(1);
  setUpHero();
  setUpItems();
  cast_->placeHazards();

  // The world flag.
  flag_->x = mirrored_ ? 0.15 * W_ : 0.85 * W_;
  flag_->y = 0.26 * H_;
  flag_->xScale = mirrored_ ? -0.18 : 0.18;
  flag_->yScale = 0.18;
  flag_->rotation = mirrored_ ? 15 : -15;
  flag_->tint = progress::world_colour(world_);
  flag_->isVisible = false;

  cast_->placeCreatures();

  // Creatures, spikes and the trap door start their cycles.
  cast_->start();

  // The physics world runs; the creatures get their bodies.
  engine().physics().start();
  cast_->addCreatureBodies();
}

void BridgeScene::showDid() {
  // The cave of this level comes next (a world's last stage goes back to
  // the picker): its pictures get ready while the bridge is played, and
  // whatever the screens before used goes.
  qm::expectPictures(stage_ < 7 ? play::cave_pictures(level_) : std::vector<std::string>{});

  auto& ph = engine().physics();
  // The screen that was left may have stopped the shared world after this
  // one was built: run it again and give back any creature body it took.
  ph.start();
  cast_->addCreatureBodies();

  // Nothing picked up yet; the counters come into view.
  num_of_items_collected_ = 0;
  hud_.reveal();
  finished_ = false;
  if (flag_) flag_->isVisible = true;

  // Bodies of the traps and of the hero.
  cast_->addHazardBodies();
  {
    qm::BodyDef d;
    d.type = qm::BodyType::Dynamic;
    d.name = play::name_of(play::Body::Player);
    d.shapes.push_back(qm::ShapeDef::box(20, 40, 10, 1, 0));
    ph.addBody(hero_.get(), d);
  }

  // The death popup's screen touch and the contact rule.
  listenPopupTouch();
  listenContacts();

  // The fireballs may fly once the first delay has passed.
  cast_->fireballs.allowFirstThrow();

  // A quarter second in: the tick runs, the hero and spikes fade in, the items are placed.
  later(250, [this] {
    listenFrame(tick_, [this] { tick(); });
    if (auto* h = hero_.get()) heroFade_ = tween(h, Props().alpha(1), 250);
    for (auto& s : cast_->spikes) s.fadeIn();
    if (auto* e = engine().particles().get(emitter_)) e->start();
    hideItems();
    placeItems();
    sfx_mgr::start_world(world_);
    if (auto* h = hero_.get())
      h->onTouch = [this](const qm::TouchEvent& e) { return onHeroTouch(e); };
  });

  // Memory report; the screens left behind go after a second.
  game::printMemUsage();
  later(1000, [this] {
    auto& sm = engine().scenes();
    if (sm.currentName() != "cave") sm.removeScene("cave");
    if (sm.currentName() != "picker") sm.removeScene("picker");
    game::printMemUsage();
  });

  // The items' bodies; the menu button answers after a second.
  addItemBodies();
  later(1000, [this] {
    if (!leaving_ && !chestTaken_) menuArmed_ = true;
  });
  for (auto& o : cast_->oinkers) o.trot();
}

// ---------------------------------------------------------------------------
// Contacts

void BridgeScene::onCollision(const qm::Collision& c) {
  auto* h = hero_.get();
  if (!h || dead_ || finished_ || leaving_) return;
  using play::Body;
  const Body other = play::other_than(c, Body::Player);
  if (other == Body::None) return;
  if (std::fabs(std::fabs(h->xScale) - play::kPlayScale) > 1e-9 || h->alpha < 1) return;
  switch (other) {
    case Body::Spikes:
    case Body::Fb1:
    case Body::Fb2:
    case Body::Bug:
    case Body::Oink:
    case Body::Eagle: die(); break;
    case Body::Chest: chestTaken(); break;
    case Body::Coin:
    case Body::Apple:
    case Body::Cherry:
    case Body::Gem:
    case Body::Key: pickUp(c.objectNamed(play::name_of(other))); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// The per-frame tick

void BridgeScene::tick() {
  if (leaving_) return;
  // Counters.
  hud_.update(counts_);
  // The skull.
  wobbleSkull();
  // The hero, unless it is dying.
  if (!dead_) updateHero();
  // The knight, fireballs, pitchforks, oinkers, eagles and bugs move; spike
  // bodies follow the spikes.
  cast_->tick();
  // The ambient haze drifts along the bottom.
  fx::place_ambient(emitter_, mirrored_, W_, H_);
  // The trap door drops what stands on it.
  cast_->trapDoor.dropThrough(hero_.get(), drag_);
  // Falling off the walkway kills.
  if (auto* h = hero_.get(); h && !dead_ && h->y > 0.9 * H_) die();
  // The exit door, and the hero kept on the screen.
  testExitDoor();
  if (finished_) return;   // the door was reached: the tally has the hero now
  if (auto* h = hero_.get()) h->x = std::clamp(h->x, 0.0, W_);
  // The exit door opens once every item is taken.
  openExitDoor();
}

// ---------------------------------------------------------------------------
// Death and retry

void BridgeScene::die() {
  if (dead_ || finished_ || leaving_) return;
  auto* h = hero_.get();
  // No more contacts or popup touches; the world stops.
  contacts_.end();
  beginDeath();
  play::lose_carried(counts_);
  // The traps stop where they are; the hero falls, then the popup comes up.
  cancelTrapAndSpikeTimers();
  if (h) {
    fall(*h, [this] { return dead_ && !leaving_ && !finished_; });
  }
  sfx_mgr::die();
  drag_.releaseJoint();
}

// The first touch on the grown popup: everything back as at the start.
void BridgeScene::retry() {
  auto& ph = engine().physics();
  // Spikes back at rest; the world runs again.
  for (auto& s : cast_->spikes) s.rest();
  ph.start();
  // Spikes and trap door restart their cycles.
  cast_->armSpikes(1, 250, 500);
  if (cast_->trapDoor.active()) cast_->trapDoor.cycle();
  // The hero back at the entry door, upright and still.
  if (auto* h = hero_.get()) {
    h->x = 0.1 * W_;
    h->y = 0.685 * H_;
    engine().tweens().cancelAll(h);
    h->rotation = 0;
    if (auto* b = h->body()) {
      b->setLinearVelocity(0, 0);
      b->setAngularVelocity(0);
    }
  }
  waiting_ = true;
  // Contacts again; the popup's touch a little later.
  listenContacts();
  dead_ = false;
  later(150, [this] {
    if (!dead_ && !leaving_ && !finished_) listenPopupTouch();
  });
  // Doors back as at the start.
  cancel(doorTimer_);
  doorTimerStarted_ = false;
  if (auto* d = door1_.get()) d->setFrame(2);
  if (auto* d = door2_.get()) d->setFrame(1);
  // The hero fades in.
  if (auto* h = hero_.get()) {
    h->alpha = 0;
    later(200, [this] {
      if (auto* hh = hero_.get()) heroFade_ = tween(hh, Props().alpha(1), 100, 100);
    });
  }
  // The popup goes.
  popup_.close();
  // No pitchfork left out.
  cast_->pitchforks.clear();
  // The items to take again.
  num_of_items_collected_ = 0;
  hideItems();
  placeItems();
}

// ---------------------------------------------------------------------------
// Ways off the screen

// On the way out (the menu button, or the chest's celebration) play ends:
// contacts, touches, tick and hero touch; haze, world, finger, traps and
// hero stop; the tally goes.
void BridgeScene::stopPlay() {
  contacts_.end();
  popupTouch_.end();
  tick_.end();
  if (auto* h = hero_.get()) h->onTouch = nullptr;
  stopEmitter();
  engine().physics().pause();
  drag_.release(hero_.get());
  cancelTrapAndSpikeTimers();
  if (auto* h = hero_.get()) {
    h->pause();
    if (auto* b = h->body()) b->setLinearVelocity(0, 0);
  }
  tally_.hide();
}

// After the exit tally: the cave is made ready and slides in 100 ms later.
void BridgeScene::exitToCave() {
  if (leaving_) return;
  if (auto* h = hero_.get()) h->isVisible = false;
  preload("cave");
  later(100, [this] {
    hud_.show(0);
    if (leaving_) return;
    go("cave", mirrored_ ? qm::Effect::SlideRight : qm::Effect::SlideLeft);
  });
}

// ---------------------------------------------------------------------------
// Hide and destroy

// The visit has ended before hideWill: every timer, tween and listener the
// bridge started is over. What is left is to give back what the bridge
// holds in shared places: its bodies in the one physics world, the finger,
// the haze, the world's sounds; after the transition, the display in the
// root layer and the view.
void BridgeScene::hideWill() {
  hiding_ = true;
  drag_.release(hero_.get());
  removeOwnBodies();
  if (cast_) cast_->flyer.stop();
  if (auto* h = hero_.get()) h->onTouch = nullptr;
  menuArmed_ = false;
  stopEmitter();
  sfx_mgr::stop_world(world_);
}

void BridgeScene::hideDid() {
  hud_.show(0);
  engine().particles().destroy(emitter_);
  emitter_ = {};
  // Everything but the flyer goes; the flyer goes with the scene.
  auto& v = view();
  qm::DisplayObject* keep = cast_ ? cast_->flyer.sprite() : nullptr;
  std::vector<qm::DisplayObject*> doomed;
  for (auto& c : v.children())
    if (c.get() != keep) doomed.push_back(c.get());
  for (auto* o : doomed) o->removeSelf();
  closeHud();
  drag_.forget();
}

void BridgeScene::destroy() {
  engine().particles().destroy(emitter_);
  emitter_ = {};
  closeHud();
  view().removeAll();
  sheets_.clear();
}

}  // namespace bridge

namespace game {

void register_bridge(qm::Engine& eng) {
  eng.scenes().registerScene("bridge", [&eng] { return std::make_unique<bridge::BridgeScene>(eng); });
}

}  // namespace game
