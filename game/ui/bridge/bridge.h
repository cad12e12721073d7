// The bridge: the first play screen of every level. The hero is dragged from
// the entry door along the walkway, picks up four coins and the key (or the
// chest on a world's last stage), dodges spikes, the trap door, fireballs and
// creatures, and leaves through the exit door for the cave.
//
// The scene is split by concern: bridge.cpp (frame: show/hide, contact rule,
// per-frame tick, death and retry, ways off the screen), hero.cpp (drag
// control), items.cpp (collectibles), traps.cpp (spikes, trap door,
// fireballs), creatures.cpp (eagles, oinkers, bugs, flyer, pitchforks,
// knight, pit creatures).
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
  void addCreatureBodies();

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

  // ---- state ----
  qm::EmitterId emitter;   // the ambient haze
  bool hiding = false;       // the scene has begun to hide: deferred body changes stop
  bool chestTakenFlag = false;

  // timers (they end with the visit; these are the ones play restarts or
  // checks)
  qm::TimerId flyerTimer = 0, doorTimer = 0;
  bool doorTimerStarted = false;
  // The hero's fade-in after show or retry; play makes the hero opaque at once
  // and ends it, so the tween cannot dim a hero the tick holds opaque.
  qm::TweenId heroFade = 0;
  qm::TimerId trap_timer = 0, gator_timer = 0, maneater_timer = 0, fire_bird_timer = 0;
  bool flyerHeld = false;   // the flyer-pass timer is held (cleared on hide)

  // display objects
  qm::Ref<qm::Image> bg, overlay, trap, gator, maneater, skull, flag;
  qm::Ref<qm::Sprite> knight, door1, door2, fireBird, hero, chest, key, flyer;
  std::array<qm::Ref<qm::Sprite>, 4> coins;   // gfx_coin, gfx_apple, gfx_cherry, gfx_gem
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

  // items
  int num_of_items = 5, num_of_items_collected = 0;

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
};

}  // namespace bridge
