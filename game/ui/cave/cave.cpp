// The cave scene's frame: what is built at show and where, the mirrored
// layout of even levels, the physics world without gravity, the order of
// the per-frame tick, the menu button, and hide/destroy.
#include <algorithm>

#include "game/ui/cave/cave_scene.h"
#include "game/ui/play/bodies.h"
#include "game/ui/play/rules.h"
#include "game/ui/screens.h"
#include "game/util/level_mapper.h"
#include "game/util/progress.h"
#include "game/util/services.h"
#include "game/util/settings.h"
#include "game/util/sfx_mgr.h"

namespace cave {

namespace {
// Rock centres (fractions of W and H) and body radii; there is no rock 2.
struct RockDef {
  const char* name;
  double x, y, radius;
};
constexpr RockDef kRocks[3] = {
    {"gfx_rock_1", 0.49, 0.4, 30},
    {"gfx_rock_3", 1.0, 0.92, 35},
    {"gfx_rock_4", 0.86, 0.38, 35},
};
}  // namespace

CaveScene::CaveScene(qm::Engine& engine) : Screen(engine, Kind::Cave) {}
CaveScene::~CaveScene() = default;

// ---------------------------------------------------------------------------
// Show

void CaveScene::buildView() {
  auto& v = view();
  bg_ = v.make<qm::Image>("gfx/cave_bg.png", xMax_, yMax_);
  bg_->name = "gfx_bg";
  bg_->x = 0.5 * W_;
  bg_->y = 0.5 * H_;

  exitDoor_ = sheets_.make(v, "door", "gfx_door_1");
  entryDoor_ = sheets_.make(v, "door", "gfx_door_2");
  entryDoor_->xScale = entryDoor_->yScale = 0.65;

  for (int i = 0; i < 3; ++i) {
    rocks_[i].radius = kRocks[i].radius;
    rocks_[i].obj = v.make<qm::Circle>(kRocks[i].radius);
    rocks_[i].obj->name = kRocks[i].name;
  }
  buildItems();
  buildHero();
  flag_ = v.make<qm::Image>("gfx/flag.png");
  flag_->name = "gfx_flag";
  popup_.create(engine(), v);
  popupBuilt_ = true;
}

void CaveScene::showWill() {
  readContent();
  const auto& ca = engine().content();
  xMax_ = ca.xMax;
  yMax_ = ca.yMax;

  // Analytics; not leaving.
  ANAL::log("cave", "scene", "show");
  leaving_ = false;

  // Nothing of an earlier visit carries over, should this scene be shown
  // again before it has been discarded: no drag has moved yet (the
  // skeletons wait for one), no fireball has been thrown, no finger holds
  // the hero.
  drag_.rule.reset();
  drag_.drop();

  // The level (read before building: the sheets of the creatures depend on it).
  readLevel(setting::on_deck());

  // The view, the heads-up display and the exit tally's widgets, the
  // carried counts in the counters.
  buildView();
  openHud();
  built_ = true;
  shownCounts_ = counts_;
  countsShown_ = true;

  // Dragon, fireballs, creatures; the pickup target.
  buildCreatures();
  pickupTarget_ = level_mapper::get_num_of_items_in_cave(level_);

  // Mirrored levels flip the background.
  if (mirrored_) bg_->xScale = -1;

  // Popup centred and hidden (the popup lays itself out).
  popup_.close();

  // Contacts; physics without gravity.
  listenCollisions(contacts_, [this](const qm::Collision& c) { onContact(c); });
  contactOn_ = true;
  engine().physics().start();
  engine().physics().setGravity(0, 0);

  // Hidden until 100 ms after the transition.
  setWalkersVisible(false);
  if (hero_) hero_->isVisible = false;
  if (launcher_) launcher_->free();

  placeRocks();
  placeFlag();

  // Random generator from the wall clock.
  engine().random().seed(static_cast<std::uint64_t>(engine().osTime()));

  placeDoors();

  // Creatures and dragon placed, items prepared, the hero in the door.
  placeCreatures();
  for (Item& it : items_) parkItem(it);
  giveHeroBody();
  hasOrigin_ = false;
  drag_.facing = Facing::None;
  waiting_ = true;
  putHeroInDoor();
}

// The rocks: invisible static circles, put back home every frame.
void CaveScene::placeRocks() {
  for (int i = 0; i < 3; ++i) {
    Rock& r = rocks_[i];
    r.homeX = kRocks[i].x * W_;
    if (mirrored_) r.homeX = W_ - r.homeX;
    r.homeY = kRocks[i].y * H_;
    r.obj->x = r.homeX;
    r.obj->y = r.homeY;
    r.obj->isVisible = false;
    qm::BodyDef def;
    def.type = qm::BodyType::Static;
    def.shapes = {qm::ShapeDef::circle(r.radius, 100, 100, 0)};
    def.name = play::name_of(play::Body::Rock);
    engine().physics().addBody(r.obj.get(), def);
  }
}

// The flag in the world colour (mirrored with the level).
void CaveScene::placeFlag() {
  flag_->y = 0.4 * H_;
  if (mirrored_) {
    flag_->x = 0.49 * W_;
    flag_->rotation = 5;
    flag_->xScale = 0.13;
  } else {
    flag_->x = 0.51 * W_;
    flag_->rotation = -5;
    flag_->xScale = -0.13;
  }
  flag_->yScale = 0.13;
  flag_->tint = progress::world_colour(world_);
}

// The exit and entry doors (mirrored with the level): the exit shut, the entry open.
void CaveScene::placeDoors() {
  exitX_ = geo::kExitDoorX * W_;
  entryX_ = geo::kEntryDoorX * W_;
  if (mirrored_) {
    exitX_ = W_ - exitX_;
    entryX_ = W_ - entryX_;
  }
  exitY_ = geo::kExitDoorY * H_;
  entryY_ = geo::kEntryDoorY * H_;
  exitDoor_->x = exitX_;
  exitDoor_->y = exitY_;
  exitDoor_->setFrame(1);
  entryDoor_->x = entryX_;
  entryDoor_->y = entryY_;
  entryDoor_->setFrame(2);
}

void CaveScene::showDid() {
  // Another screen may have stopped the shared world during the transition.
  ensurePhysics();

  // Alive; the tick runs; the hero may be dragged.
  dead_ = false;
  popupBehind_ = true;
  listenFrame(tick_, [this] { tick(); });
  heroTouchOn_ = true;

  // Not yet armed; items back to their start.
  armed_ = false;
  resetItems();

  // 100 ms: armed; the dragon, creatures and hero appear; the first item.
  later(100, [this] {
    armed_ = true;
    if (dragon_) dragon_->appear();
    setWalkersVisible(true);
    if (hero_) hero_->isVisible = true;
    spawnItem();
  });

  // Counters in view; not finished; the first pickup.
  hud_.reveal();
  finished_ = false;
  pickupCounter_ = 1;

  // The death popup's screen-wide touch handler.
  later(150, [this] { listenPopupTouch(); });

  // The hero waits in the entry door.
  hasOrigin_ = false;
  drag_.facing = Facing::None;
  waiting_ = true;
  putHeroInDoor();

  // Discard the screens left behind; the menu button answers after 1 s.
  later(1000, [this] {
    engine().scenes().removeScene("bridge");
    engine().scenes().removeScene("picker");
  });
  listenMenu();
  later(1000, [this] {
    if (!leaving_) menuArmed_ = true;
  });

  // Cave ambience.
  sfx_mgr::start_cave();
}

// Bodies made before the transition are lost if the screen we came from
// stopped the physics world while it hid; put back whatever is missing.
void CaveScene::ensurePhysics() {
  auto& ph = engine().physics();
  if (!ph.isStarted()) ph.start();
  ph.setGravity(0, 0);
  for (Rock& r : rocks_) {
    if (r.obj && !r.obj->body()) {
      qm::BodyDef def;
      def.type = qm::BodyType::Static;
      def.shapes = {qm::ShapeDef::circle(r.radius, 100, 100, 0)};
      def.name = play::name_of(play::Body::Rock);
      ph.addBody(r.obj.get(), def);
    }
  }
  if (hero_ && !hero_->body()) giveHeroBody();
}

// ---------------------------------------------------------------------------
// The per-frame tick

void CaveScene::tick() {
  if (!tick_.active() || !built_) return;
  // Counters (rewritten only when a count changed).
  if (!countsShown_ || counts_.coins != shownCounts_.coins || counts_.cherries != shownCounts_.cherries ||
      counts_.apples != shownCounts_.apples || counts_.gems != shownCounts_.gems ||
      counts_.keys != shownCounts_.keys) {
    hud_.update(counts_);
    shownCounts_ = counts_;
    countsShown_ = true;
  }
  // Floor creatures, then the dragon.
  creaturesTick();
  // The waiting hero.
  if (waiting_) holdWaitingHero();
  // Rocks back home.
  for (Rock& r : rocks_) {
    r.obj->x = r.homeX;
    r.obj->y = r.homeY;
  }
  // The hero: release point, bounds, ceiling, facing and scale.
  heroTick();
  // Fireballs.
  if (!dead_) launcherTick();
  // The popup above everything of the scene. Only a fireball launch
  // brings anything else forward, so the order is redone only after one.
  // Order: blocker, popup image, bottom text, top text (frontmost).
  if (popupBehind_) {
    popup_.toFront();
    auto& kids = view().children();
    for (std::size_t i = kids.size(); i-- > 0;) {
      if (kids[i]->name == "gfx_text_top") {
        kids[i]->toFront();
        break;
      }
    }
    popupBehind_ = false;
  }
  // Items back home.
  holdItems();
}

// ---------------------------------------------------------------------------
// Leaving by the menu button

// No more play: touches and tick end, the world stops, the joint goes.
void CaveScene::stopPlay() {
  popupTouch_.end();
  tick_.end();
  engine().physics().pause();
  drag_.releaseJoint("there is still a physics object that could be cleaned up");
}

// The button has been pressed: the tally and the dragon go before the fade.
void CaveScene::pressed() {
  tally_.hide();
  if (dragon_) dragon_->hide();
}

// ---------------------------------------------------------------------------
// Hide and destroy

void CaveScene::removeBodies() {
  auto& ph = engine().physics();
  auto drop = [&ph](qm::DisplayObject* o) {
    if (o && o->body()) ph.removeBody(o);
  };
  drag_.releaseJoint();
  for (Rock& r : rocks_) drop(r.obj.get());
  drop(hero_.get());
  if (spider_) spider_->dropBody();
  if (knight_) knight_->dropBody();
  if (slug_) slug_->dropBody();
  if (orge_) orge_->dropBody();
  for (Skeleton& s : skeletons_) s.dropBody();
  drop(exitDoor_.get());
  if (launcher_) launcher_->dropBodies();
  for (Item& it : items_) drop(it.obj.get());
}

// The visit has ended before hideWill: every timer, tween and listener the
// cave started is over. What is left is to give back what the cave holds in
// shared places: its bodies and the gravity of the one physics world, the
// dragon and the display in the root layer, the cave's sounds.
void CaveScene::hideWill() {
  heroTouchOn_ = false;
  contactOn_ = false;
  if (dragon_) dragon_->hide();
  removeBodies();
  // The world is shared with the next screen, which has already built its
  // bodies by now: leave it running, with the default gravity back.
  engine().physics().setGravity(0, 9.8);
  hud_.show(0);
  menuArmed_ = false;
  sfx_mgr::stop_cave();
}

void CaveScene::hideDid() {
  if (dragon_) dragon_->remove();
  closeHud();
  if (popupBuilt_) popup_.destroy();
  popupBuilt_ = false;
  built_ = false;
  view().removeAll();
  sheets_.clear();   // the pictures go with the sprites cut from them
  bg_ = nullptr;
  exitDoor_ = entryDoor_ = nullptr;
  for (Rock& r : rocks_) r.obj = nullptr;
  for (Item& it : items_) it = Item{};
  hero_ = nullptr;
  flag_ = nullptr;
  forgetCreatures();
  drag_.forget();
  placeTimer_ = 0;
}

void CaveScene::destroy() {
  forgetCreatures();
  closeHud();
}

// ---------------------------------------------------------------------------
// Automation

nlohmann::json CaveScene::flags() const {
  nlohmann::json f = Screen::flags();
  f["armed"] = armed_;
  return f;
}

}  // namespace cave

namespace game {

void register_cave(qm::Engine& eng) {
  eng.scenes().registerScene("cave", [&eng] { return std::make_unique<cave::CaveScene>(eng); });
}

}  // namespace game
