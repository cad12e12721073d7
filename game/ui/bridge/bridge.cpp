// The bridge scene's frame: building the view, the show and hide steps, the
// contact rule, the per-frame tick, death and retry, and the ways off the
// screen.
#include "game/ui/bridge/bridge.h"
#include "game/ui/play/bodies.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/main.h"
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

namespace {

const char* backgroundOf(int world) {
  switch (world) {
    case 1: return "gfx/bridge_bg_1.png";
    case 2: return "gfx/bridge_bg_2.png";
    case 3: return "gfx/canyon.png";
    case 4: return "gfx/chalk_walk.png";
    default: return "gfx/final_bg.png";
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers

qm::TimerId BridgeScene::later(double ms, std::function<void()> fn) {
  return qm::after(ms, std::move(fn), &view());
}

void BridgeScene::addScreenTouch() {
  if (screenTouchId) return;
  screenTouchId = qm::engine().input().addTouchListener(
      [this](const qm::TouchEvent& e) { return onScreenTouch(e); });
}

void BridgeScene::removeScreenTouch() {
  if (screenTouchId) qm::engine().input().removeTouchListener(screenTouchId);
  screenTouchId = 0;
}

void BridgeScene::addContact() {
  if (contactId) return;
  contactId = qm::engine().physics().addCollisionListener(
      [this](const qm::Collision& c) { onCollision(c); });
}

void BridgeScene::removeContact() {
  if (contactId) qm::engine().physics().removeCollisionListener(contactId);
  contactId = 0;
}

void BridgeScene::removeTick() {
  if (tickId) qm::engine().removeEnterFrame(tickId);
  tickId = 0;
}

void BridgeScene::stopEmitter() {
  if (auto* e = qm::engine().particles().get(emitter)) {
    e->stop();
    e->clean();
  }
}

void BridgeScene::cancelTrapAndSpikeTimers() {
  if (cast) cast->stopHazards();
}

// Every body the bridge made: the engine's one physics world may already hold
// the next screen's bodies, so the bridge removes its own rather than
// stopping the world under them.
void BridgeScene::removeOwnBodies() {
  auto& ph = qm::engine().physics();
  drag.releaseJoint();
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
  const auto& c = qm::engine().content();
  const double cx = 0.5 * (c.xMin + c.xMax), cy = 0.5 * (c.yMin + c.yMax);

  auto image = [&](const char* path, const char* name) {
    auto* img = v.make<qm::Image>(path);
    img->name = name;
    return img;
  };

  auto* b = v.make<qm::Image>(backgroundOf(world), c.xMax - c.xMin, c.yMax - c.yMin);
  b->name = "gfx_bg";
  b->x = cx;
  b->y = cy;
  bg = b;

  cast->knight.build();

  auto* ov = v.make<qm::Image>("gfx/bridge_bg_overlay.png", c.xMax - c.xMin, c.yMax - c.yMin);
  ov->name = "gfx_overlay";
  ov->x = cx;
  ov->y = cy;
  overlay = ov;

  door1 = sheets.make(v, "door", "gfx_door_1");
  door2 = sheets.make(v, "door", "gfx_door_2");

  cast->gator.build();
  cast->maneater.build();
  cast->fireBird.build();
  cast->pitchforks.build();

  cast->trapDoor.build();
  hero = sheets.make(v, "main_char_run", "gfx_player_run");

  for (auto& s : cast->spikes) s.build();
  for (auto& e : cast->eagles) e.build();
  for (auto& b : cast->bugs) b.build();
  cast->trapDoor.buildWalkway();

  flag = image("gfx/flag.png", "gfx_flag");

  // Items, back to front: cherry, key, skull, chest, apple, gem, coin.
  coins[2] = sheets.make(v, "coin", "gfx_cherry");
  key = sheets.make(v, "key", "gfx_key");
  skull = image("gfx/skull_gold.png", "gfx_skull");
  chest = sheets.make(v, "chest", "gfx_chest");
  coins[1] = sheets.make(v, "coin", "gfx_apple");
  coins[3] = sheets.make(v, "coin", "gfx_gem");
  coins[0] = sheets.make(v, "coin", "gfx_coin");

  for (auto& o : cast->oinkers) o.build();
  cast->fireballs.build();

  popup.create(v);
  // The flyer comes after the ordering above (Cast::placeCreatures).
}

// ---------------------------------------------------------------------------
// Show

void BridgeScene::show(qm::ScenePhase phase) {
  if (phase == qm::ScenePhase::Will)
    showWill();
  else
    showDid();
}

void BridgeScene::showWill() {
  const auto& c = qm::engine().content();
  W = c.W;
  H = c.H;

  // Analytics; a fresh visit: nobody is leaving, dying or through the door yet.
  ANAL::log("bridge", "scene", "show");
  leaving = false;
  hiding = false;
  waitingAtDoor = true;
  dead = false;
  finished = false;
  sfx::stop_bg_music();

  // (read first: the objects depend on the world)
  level = setting::on_deck();
  if (level < 1 || level > 35) level = level < 1 ? 1 : 35;   // a corrupt value plays a real level
  world = progress::world_of(level);
  stage = progress::stage_of(level);
  mirrored = progress::is_mirrored(level);

  // This level's creatures and hazards; the view, the heads-up display and
  // the exit tally, with the carried counts.
  auto& eng = qm::engine();
  cast.emplace(CastContext{eng, eng.physics(), sheets, view(), level_mapper::row(level), level,
                           world, W, H, mirrored, ScreenState{dead, finished, leaving, hiding},
                           [this] { popup.toFront(); }});
  buildView();
  hud.create();
  tally.create();
  hud.show(1);
  counts_ = play::Counts::load();
  hud.update(counts_);
  hud.setOnMenu([this] { onMenuTap(); });

  // The ambient haze.
  emitter = fx::make_ambient(&view(), world);
  hud.setLevel(level);
  num_of_items = 5;

  // Mirrored levels flip the background.
  if (mirrored) {
    bg->xScale = -1;
    overlay->xScale = -1;
  }

  // Doors, hero, items and traps in their places.
  auto mx = [this](double x) { return mirrored ? W - x : x; };
  for (auto* d : {door1.get(), door2.get()}) {
    d->xScale = 0.7;
    d->yScale = 0.66;
    d->y = 0.68 * H;
  }
  door1->x = mx(0.105 * W);
  door2->x = mx(0.94 * W);
  door1->setFrame(2);
  door2->setFrame(1);
  setUpHero();
  setUpItems();
  cast->placeHazards();

  // The world flag.
  flag->x = mirrored ? 0.15 * W : 0.85 * W;
  flag->y = 0.26 * H;
  flag->xScale = mirrored ? -0.18 : 0.18;
  flag->yScale = 0.18;
  flag->rotation = mirrored ? 15 : -15;
  flag->tint = progress::world_colour(world);
  flag->isVisible = false;

  cast->placeCreatures();

  // Creatures, spikes and the trap door start their cycles.
  cast->start();

  // The physics world runs; the creatures get their bodies.
  qm::engine().physics().start();
  cast->addCreatureBodies();
}

void BridgeScene::showDid() {
  auto& ph = qm::engine().physics();
  // The screen that was left may have stopped the shared world after this
  // one was built: run it again and give back any creature body it took.
  ph.start();
  cast->addCreatureBodies();

  // Nothing picked up yet; the counters come into view.
  num_of_items_collected = 0;
  hud.reveal();
  finished = false;
  if (flag) flag->isVisible = true;

  // Bodies of the traps and of the hero.
  cast->addHazardBodies();
  {
    qm::BodyDef d;
    d.type = qm::BodyType::Dynamic;
    d.name = play::name_of(play::Body::Player);
    d.shapes.push_back(qm::ShapeDef::box(20, 40, 10, 1, 0));
    ph.addBody(hero.get(), d);
  }

  // The death popup's screen touch and the contact rule.
  addScreenTouch();
  addContact();

  // The fireballs may fly once the first delay has passed.
  cast->fireballs.allowFirstThrow();

  // A quarter second in: the tick runs, the hero and spikes fade in, the items are placed.
  startTimer = later(250, [this] {
    startTimer = 0;
    if (!tickId) tickId = qm::engine().addEnterFrame([this] { tick(); }, &view());
    if (auto* h = hero.get()) heroFade = qm::tweenTo(h, Props().alpha(1), 250);
    for (auto& s : cast->spikes) s.fadeIn();
    if (auto* e = qm::engine().particles().get(emitter)) e->start();
    hideItems();
    placeItems();
    sfx_mgr::start_world(world);
    if (auto* h = hero.get())
      h->onTouch = [this](const qm::TouchEvent& e) { return onHeroTouch(e); };
  });

  // Memory report; the screens left behind go after a second.
  game::printMemUsage();
  later(1000, [] {
    auto& sm = qm::engine().scenes();
    if (sm.currentName() != "cave") sm.removeScene("cave");
    if (sm.currentName() != "picker") sm.removeScene("picker");
    game::printMemUsage();
  });

  // The items' bodies; the menu button answers after a second.
  addItemBodies();
  later(1000, [this] {
    if (!leaving && !chestTakenFlag) menuAccepts = true;
  });
  for (auto& o : cast->oinkers) o.trot();
}

// ---------------------------------------------------------------------------
// Contacts

void BridgeScene::onCollision(const qm::Collision& c) {
  auto* h = hero.get();
  if (!h || dead || finished || leaving) return;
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
  if (leaving) return;
  // Counters.
  hud.update(counts_);
  // The skull.
  wobbleSkull();
  // The hero, unless it is dying.
  if (!dead) updateHero();
  // The knight, fireballs, pitchforks, oinkers, eagles and bugs move; spike
  // bodies follow the spikes.
  cast->tick();
  // The ambient haze drifts along the bottom.
  fx::place_ambient(emitter, mirrored, W, H);
  // The trap door drops what stands on it.
  cast->trapDoor.dropThrough(hero.get(), drag);
  // Falling off the walkway kills.
  if (auto* h = hero.get(); h && !dead && h->y > 0.9 * H) die();
  // The exit door, and the hero kept on the screen.
  testExitDoor();
  if (finished) return;   // the door was reached: the tally has the hero now
  if (auto* h = hero.get()) h->x = std::clamp(h->x, 0.0, W);
  // The exit door opens once every item is taken.
  openExitDoor();
}

// ---------------------------------------------------------------------------
// Death and retry

void BridgeScene::die() {
  if (dead || finished || leaving) return;
  auto* h = hero.get();
  // No more contacts or popup touches; the world stops.
  removeContact();
  removeScreenTouch();
  dead = true;
  qm::engine().physics().pause();
  play::lose_carried(counts_);
  // The traps stop where they are; the hero falls, then the popup comes up.
  cancelTrapAndSpikeTimers();
  if (h) {
    play::tip_over(*h, [this] {
      if (!dead || leaving) return;
      popup.open([this] {
        if (dead && !leaving && !finished) addScreenTouch();
      });
    });
  }
  sfx_mgr::die();
  drag.releaseJoint();
}

bool BridgeScene::onScreenTouch(const qm::TouchEvent& e) {
  if (!popup.isUp()) return false;
  if (e.phase == qm::TouchPhase::Began) {
    removeScreenTouch();
    play::count_death("bridge", level);
    retry();
  }
  return true;
}

void BridgeScene::retry() {
  auto& ph = qm::engine().physics();
  // Spikes back at rest; the world runs again.
  for (auto& s : cast->spikes) s.rest();
  ph.start();
  // Spikes and trap door restart their cycles.
  cast->armSpikes(1, 250, 500);
  if (cast->trapDoor.active()) cast->trapDoor.cycle();
  // The hero back at the entry door, upright and still.
  if (auto* h = hero.get()) {
    h->x = 0.1 * W;
    h->y = 0.685 * H;
    qm::engine().tweens().cancelAll(h);
    h->rotation = 0;
    if (auto* b = h->body()) {
      b->setLinearVelocity(0, 0);
      b->setAngularVelocity(0);
    }
  }
  waitingAtDoor = true;
  // Contacts again; the popup's touch a little later.
  addContact();
  dead = false;
  later(150, [this] {
    if (!dead && !leaving && !finished) addScreenTouch();
  });
  // Doors back as at the start.
  qm::cancelTimer(doorTimer);
  doorTimerStarted = false;
  if (auto* d = door1.get()) d->setFrame(2);
  if (auto* d = door2.get()) d->setFrame(1);
  // The hero fades in.
  if (auto* h = hero.get()) {
    h->alpha = 0;
    later(200, [this] {
      if (auto* hh = hero.get()) heroFade = qm::tweenTo(hh, Props().alpha(1), 100, 100);
    });
  }
  // The popup goes.
  popup.close();
  // No pitchfork left out.
  cast->pitchforks.clear();
  // The items to take again.
  num_of_items_collected = 0;
  hideItems();
  placeItems();
}

// ---------------------------------------------------------------------------
// Ways off the screen

void BridgeScene::onMenuTap() {
  if (!menuAccepts || leaving) return;
  leave(progress::leave_target(true));
}

void BridgeScene::leave(const std::string& to) {
  if (leaving) return;
  // No more play: contacts, touches, tick and hero touch end.
  leaving = true;
  menuAccepts = false;
  removeContact();
  removeScreenTouch();
  removeTick();
  if (auto* h = hero.get()) h->onTouch = nullptr;
  // Haze, world, finger, traps and hero stop.
  stopEmitter();
  qm::engine().physics().pause();
  drag.release(hero.get());
  cancelTrapAndSpikeTimers();
  if (auto* h = hero.get()) {
    h->pause();
    if (auto* b = h->body()) b->setLinearVelocity(0, 0);
  }
  // The tally goes; the target is made ready.
  tally.hide();
  progress::begin_leaving(to);
  // The button's press, then the cross-fade.
  play::press_button(hud.menuButton(), [this, to] {
    hud.show(0);
    progress::cross_fade_to(to);
  });
}

void BridgeScene::exitToCave() {
  if (leaving) return;
  if (auto* h = hero.get()) h->isVisible = false;
  qm::engine().scenes().loadScene("cave");
  later(100, [this] {
    hud.show(0);
    if (leaving) return;
    qm::engine().scenes().gotoScene(
        "cave", mirrored ? qm::Effect::SlideRight : qm::Effect::SlideLeft, 1200);
  });
}

// ---------------------------------------------------------------------------
// Hide and destroy

void BridgeScene::hide(qm::ScenePhase phase) {
  if (phase == qm::ScenePhase::Will) {
    hiding = true;
    drag.release(hero.get());
    removeOwnBodies();
    removeScreenTouch();
    removeTick();
    removeContact();
    qm::cancelTimer(startTimer);
    cancelTrapAndSpikeTimers();
    if (cast) cast->flyer.stop();
    if (auto* h = hero.get()) h->onTouch = nullptr;
    menuAccepts = false;
    stopEmitter();
    sfx_mgr::stop_world(world);
    return;
  }
  hud.show(0);
  qm::engine().particles().destroy(emitter);
  emitter = {};
  // Everything but the flyer goes; the flyer goes with the scene.
  auto& v = view();
  qm::DisplayObject* keep = cast ? cast->flyer.sprite() : nullptr;
  std::vector<qm::DisplayObject*> doomed;
  for (auto& c : v.children())
    if (c.get() != keep) doomed.push_back(c.get());
  for (auto* o : doomed) o->removeSelf();
  hud.destroy();
  tally.destroy();
  removeScreenTouch();
  removeTick();
  removeContact();
  drag.forget();
}

void BridgeScene::destroy() {
  removeScreenTouch();
  removeTick();
  removeContact();
  if (cast) cast->fireballs.cancelFirstThrow();
  qm::engine().particles().destroy(emitter);
  emitter = {};
  hud.destroy();
  tally.destroy();
  view().removeAll();
  sheets.clear();
}

nlohmann::json BridgeScene::flags() const {
  return {{"waiting_at_door", waitingAtDoor},
          {"dead", dead},
          {"finished", finished},
          {"leaving", leaving},
          {"mirrored", mirrored}};
}

}  // namespace bridge

namespace game {

void register_bridge() {
  qm::engine().scenes().registerScene("bridge",
                                      [] { return std::make_unique<bridge::BridgeScene>(); });
}

}  // namespace game
