// The bridge: the first play screen of every level. The hero is dragged from
// the entry door along the walkway, picks up four coins and the key (or the
// chest on a world's last stage), dodges spikes, the trap door, fireballs and
// creatures, and leaves through the exit door for the cave.
//
// What both play screens share (level, flags, counts, heads-up display,
// tally, death popup, drag, the popup's touch and retry, leaving, the
// listeners' lifetimes) is play::Screen's. The bridge's own part is split by
// concern: bridge.cpp (frame: the view, show/hide, contact rule, per-frame
// tick, death and retry, the way on to the cave), hero.cpp (drag control),
// items.cpp (collectibles); cast.h lists the creatures and hazards (spikes,
// trap door, fireballs, eagles, oinkers, bugs, flyer, pitchforks, knight, pit
// creatures), one class a file.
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
  void destroy() override;

  // The per-frame tick (public for the benchmark).
  void tick();

  // What happens to the hero, driven directly by tests: a contact, a touch
  // on the hero, a death, an item taken, the exit door reached.
  void onCollision(const qm::Collision& c);
  bool onHeroTouch(const qm::TouchEvent& e);
  void die();
  void pickUp(qm::DisplayObject* item);
  void doorReached();
  double entryDoorX() const;

  // Read-only views for tests.
  qm::Sprite* hero() const { return hero_.get(); }
  qm::Sprite* key() const { return key_.get(); }
  qm::Sprite* chest() const { return chest_.get(); }
  qm::Image* skull() const { return skull_.get(); }
  // gfx_coin, gfx_apple, gfx_cherry, gfx_gem
  qm::Sprite* coin(int i) const { return coins_[i].get(); }
  int itemsCollected() const { return num_of_items_collected_; }
  int itemsToCollect() const { return num_of_items_; }
  bool chestWasTaken() const { return chestTaken_; }
  // The creatures and hazards of this show's level (made at each show;
  // none before the first). Tests set them up through their own classes.
  Cast* cast() { return cast_ ? &*cast_ : nullptr; }

 private:
  friend struct BridgePeer;   // tests that set up a state play cannot reach quickly

  // ---- frame (bridge.cpp) ----
  void showWill() override;
  void showDid() override;
  void hideWill() override;
  void hideDid() override;
  void buildView();            // every object of the view, in drawing order
  void retry() override;
  void stopPlay() override;
  void exitToCave();
  void listenContacts();
  void stopEmitter();
  void cancelTrapAndSpikeTimers();
  void removeOwnBodies();

  // ---- hero (hero.cpp) ----
  void setUpHero();
  void updateHero();
  void testExitDoor();
  double floorLine();

  // ---- items (items.cpp) ----
  void setUpItems();
  void addItemBodies();
  void hideItems();
  void placeItems();
  void takeItemsUnderHero();
  void dropPrize();
  void openExitDoor();
  void chestTaken();
  void wobbleSkull();

  qm::EmitterId emitter_;   // the ambient haze
  bool hiding_ = false;     // the scene has begun to hide: deferred body changes stop

  // The view's backdrop, doors, flag and hero.
  qm::Ref<qm::Image> bg_, overlay_, flag_;
  qm::Ref<qm::Sprite> door1_, door2_, hero_;
  // The exit door shuts behind the hero half a second into play.
  qm::TimerId doorTimer_ = 0;
  bool doorTimerStarted_ = false;
  // The hero's fade-in after show or retry; play makes the hero opaque at once
  // and ends it, so the tween cannot dim a hero the tick holds opaque.
  qm::TweenId heroFade_ = 0;

  // Items: four coins (gfx_coin, gfx_apple, gfx_cherry, gfx_gem) and the
  // prize that falls after them, the key (or on a world's last stage the
  // chest, with its golden skull).
  std::array<qm::Ref<qm::Sprite>, 4> coins_;
  qm::Ref<qm::Sprite> key_, chest_;
  qm::Ref<qm::Image> skull_;
  int num_of_items_ = 5, num_of_items_collected_ = 0;
  bool chestTaken_ = false;   // nothing more happens on this screen

  // The creatures and hazards of this show's level (made at each show).
  std::optional<Cast> cast_;
};

}  // namespace bridge
