// The bridge: the first play screen of every level. The hero is dragged from
// the entry door along the walkway, picks up four coins and the key (or the
// chest on a world's last stage), dodges spikes, the trap door, fireballs and
// creatures, and leaves through the exit door for the cave.
//
// The scene is split by concern: bridge.cpp (frame: show/hide, contact rule,
// per-frame tick, death and retry, ways off the screen), hero.cpp (drag
// control), items.cpp (collectibles); cast.h lists the creatures and hazards
// (spikes, trap door, fireballs, eagles, oinkers, bugs, flyer, pitchforks,
// knight, pit creatures), one class a file.
//
// Units: content units, milliseconds; creature speeds in units per tick.
#pragma once
#include <array>
#include <optional>

#include "engine/engine.h"
#include "game/ui/bridge/cast.h"
#include "game/ui/play/kit.h"
#include "game/ui/play/screen.h"

namespace bridge {

using play::Facing;

class BridgeScene : public play::Screen {
 public:
  explicit BridgeScene(qm::Engine& engine) : Screen(engine, Kind::Bridge) {}
  void show(qm::ScenePhase phase) override;
  void hide(qm::ScenePhase phase) override;
  void destroy() override;

  qm::Sprite* heroSprite() const { return hero.get(); }

  // ---- frame (bridge.cpp) ----
  void showWill();
  void showDid();
  void tick();
  void onCollision(const qm::Collision& c);
  void die();
  void retry() override;
  void stopPlay() override;
  void exitToCave();
  void listenContacts();
  void stopEmitter();
  void cancelTrapAndSpikeTimers();
  void removeOwnBodies();

  void buildView();            // every object of the view, in drawing order

  // ---- hero (hero.cpp) ----
  void setUpHero();
  bool onHeroTouch(const qm::TouchEvent& e);
  void updateHero();
  void testExitDoor();
  void doorReached();
  double entryDoorX() const;
  double floorLine();

  // ---- items (items.cpp) ----
  void setUpItems();
  void addItemBodies();
  void hideItems();
  void placeItems();
  void pickUp(qm::DisplayObject* item);
  void takeItemsUnderHero();
  void dropPrize();
  void openExitDoor();
  void chestTaken();
  void wobbleSkull();

  // ---- state ----
  qm::EmitterId emitter;   // the ambient haze
  bool hiding = false;       // the scene has begun to hide: deferred body changes stop
  bool chestTakenFlag = false;

  // timers (they end with the visit; these are the ones play restarts or
  // checks)
  qm::TimerId doorTimer = 0;
  bool doorTimerStarted = false;
  // The hero's fade-in after show or retry; play makes the hero opaque at once
  // and ends it, so the tween cannot dim a hero the tick holds opaque.
  qm::TweenId heroFade = 0;

  // display objects
  qm::Ref<qm::Image> bg, overlay, skull, flag;
  qm::Ref<qm::Sprite> door1, door2, hero, chest, key;
  std::array<qm::Ref<qm::Sprite>, 4> coins;   // gfx_coin, gfx_apple, gfx_cherry, gfx_gem
  // The creatures and hazards of this show's level (made at each show).
  std::optional<Cast> cast;

  // items
  int num_of_items = 5, num_of_items_collected = 0;
};

}  // namespace bridge
