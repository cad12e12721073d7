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
// items.cpp (collectibles), traps.cpp (spikes, trap door, fireballs),
// creatures.cpp (eagles, oinkers, bugs, flyer, pitchforks, knight, pit
// creatures).
//
// Units: content units, milliseconds; creature speeds in units per tick.
#pragma once
#include <array>
#include <optional>

#include "engine/engine.h"
#include "game/ui/play/kit.h"
#include "game/ui/play/screen.h"

namespace bridge {

using play::Facing;

struct Spike {
  qm::Ref<qm::Sprite> gfx;
  qm::Ref<qm::Rect> mask;
  bool wasPhysicsObjectRemoved = false;   // the mask has no deadly body
  qm::TimerId spike_timer = 0;
};

struct Fireball {
  qm::Ref<qm::Sprite> gfx;
  qm::TweenId handle = 0;   // running landing tween
  bool rightward = false;   // thrown from the left edge toward the right
};

struct Eagle {
  qm::Ref<qm::Sprite> gfx;
  double multi = -0.5;      // vertical step per tick
  bool rightward = false;
  double speed = 1;
};

enum class OinkerState { Left, Reversed, JumpUp, JumpDown, Wait };

struct Oinker {
  qm::Ref<qm::Sprite> gfx;
  OinkerState direction = OinkerState::Left;
  double startX = 0, stopX = 0, speed = 1;
};

struct Bug {
  qm::Ref<qm::Sprite> gfx;
  double angle = 0;
  double x0 = 0;            // set-up x (mirrored)
  double speed = 3;         // step divisor
  bool reversed = false;
};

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

  // ---- traps (traps.cpp) ----
  void setUpTraps();
  void addTrapBodies();
  void spikeStep(int n);
  void armSpikes(double d3, double d2, double d1);
  void switchSpikeBodies();
  void trapCycle();
  void trapFall();
  void throwFireballs();
  void holdFireballRotation();
  void landFireballs();

  // ---- creatures (creatures.cpp) ----
  void setUpCreatures();   // every creature below, in this order
  void setUpKnight();
  void setUpPitCreatures();
  void setUpPitchforks();
  void setUpEagles();
  void setUpOinkers();
  void setUpBugs();
  void setUpFlyer();
  void startCreatureCycles();
  void moveKnight();
  void moveOinkers();
  void moveEagles();
  void moveBugs();
  void flyerPass();
  void dropPitchforks();
  void gatorCycle();
  void maneaterCycle();
  void fireBirdCycle();
  void clearPitchforks();

  // ---- state of the traps and creatures ----
  bool hiding = false;       // the scene has begun to hide: deferred body changes stop

  // timers (they end with the visit; these are the ones play restarts or
  // checks)
  qm::TimerId flyerTimer = 0;
  qm::TimerId trap_timer = 0, gator_timer = 0, maneater_timer = 0, fire_bird_timer = 0;
  bool flyerHeld = false;   // the flyer-pass timer is held (cleared on hide)

  // display objects
  qm::Ref<qm::Image> trap, gator, maneater;
  qm::Ref<qm::Sprite> knight, fireBird, flyer;
  std::array<qm::Ref<qm::Sprite>, 6> pitchforks;
  std::array<bool, 6> fork{};                 // fork1..fork6: pitchfork N of this pass is out
  std::array<qm::Ref<qm::Rect>, 3> ground;
  bool physicsBodyWasRemoved = false;         // ground 3 (the trap section) has no body
  std::array<Spike, 3> spikes;
  std::array<Fireball, 2> fireballs;
  std::array<Eagle, 2> eagles;
  std::array<Oinker, 2> oinkers;
  std::array<Bug, 2> bugs;
  int bugFrame = 0;                           // shared bug counter, 1..101
  double knightMulti = -1;                    // knight's walking direction

  // fireball table
  int max_num_fbs = 0;
  double min_time_between_fbs = 0;
  std::optional<std::int64_t> last_fb1, last_fb2;
  bool can_fb1 = false, can_fb2 = false;
  int first_fb_delay = 2;

  // level table values read once at show
  int numSpikes = 0, numEagles = 0, numOinkers = 0, numBugs = 0;
  bool trapActive = false;
  double eagleFreq = 1.25;
  double eagleTop = 0, eagleBottom = 0;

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
  void addCreatureBodies();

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
};

}  // namespace bridge
