// The cave: the second play screen of stages 1 to 6.
//
// The hero is dragged freely over the cave floor (no gravity) on a touch
// joint, picks up items one at a time until the key opens the exit door,
// and dodges the dragon's fireballs and the floor creatures the level table
// puts in. The scene is split by concern:
//   cave.cpp      frame: build, show, per-frame tick, leaving, hide
//   hero.cpp      the drag, facing, bounds and ceiling profile
//   creatures.cpp the creatures of the level built, placed and ticked, and
//                 the contact rule; each creature is a class of its own
//                 (spider.h, knight.h, slug.h, orge.h, skeleton.h, dragon.h,
//                 and the dragon's fireballs in launcher.h)
//   items.cpp     items, pickups, key, exit door and level completion
//   death.cpp     death and the retry reset
//
// What both play screens share (level, flags, counts, heads-up display,
// tally, death popup, drag, leaving) is play::Screen's.
//
// Units: content units, milliseconds; creature speeds are units per frame.
// The screen keeps handles to the objects of its view (they read empty once
// removed); the creatures still work through raw pointers to objects of the
// view, which live from show to hide. Deferred steps (timers, tweens, listeners)
// are started during the visit and so belong to it (engine/owner.h): they
// end as the cave starts to hide, before those pointers go.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/ui/cave/dragon.h"
#include "game/ui/cave/knight.h"
#include "game/ui/cave/launcher.h"
#include "game/ui/cave/orge.h"
#include "game/ui/cave/skeleton.h"
#include "game/ui/cave/slug.h"
#include "game/ui/cave/spider.h"
#include "game/ui/play/kit.h"
#include "game/ui/play/props.h"
#include "game/ui/play/screen.h"

namespace cave {

using play::Facing;
using play::to_string;
enum class ItemKind { Cherry, Key, Apple, Coin, Gem };   // view order
inline constexpr int kItemKinds = 5;

struct Item {
  qm::Ref<qm::Sprite> obj;
  ItemKind kind = ItemKind::Coin;
  bool hasHome = false;          // origin_x / origin_y set: in use
  double originX = 0, originY = 0;
  qm::TimerId spawnTimer = 0;    // the pending 500 ms placement
};

// Cave geometry, as fractions of W and H.
namespace geo {
inline constexpr double kHeroMinY = 0.46, kHeroMaxY = 0.93;
inline constexpr double kHeroMinX = 0.03, kHeroMaxX = 0.97;
inline constexpr double kExitDoorX = 0.065, kExitDoorY = 0.53;
inline constexpr double kEntryDoorX = 0.75, kEntryDoorY = 0.45;
}  // namespace geo

// The ceiling profile: the hero's y after the four bands have pushed it down
// (x in content units on an unmirrored level; pass W - x on a mirrored one).
// The bands are tested in order, each on the result of the one before.
double apply_ceiling(double x, double y, double W, double H);

class CaveScene : public play::Screen {
 public:
  explicit CaveScene(qm::Engine& engine);
  ~CaveScene() override;
  void destroy() override;
  nlohmann::json flags() const override;   // the shared flags and "armed"

  // The per-frame tick (public for the benchmark).
  void tick();

  // Read-only views for tests.
  int pickupCounter() const { return pickupCounter_; }
  int pickupTarget() const { return pickupTarget_; }
  bool armed() const { return armed_; }
  Facing direction() const { return drag_.facing; }
  bool hasReleasePoint() const { return hasOrigin_; }
  bool hasJoint() const { return drag_.hasJoint(); }
  const Item& item(ItemKind k) const { return items_[static_cast<int>(k)]; }
  // The creatures of this visit; null (none) where the level has none.
  const Dragon* dragon() const { return dragon_ ? &*dragon_ : nullptr; }
  const FireballLauncher* launcher() const { return launcher_ ? &*launcher_ : nullptr; }
  const Spider* spider() const { return spider_ ? &*spider_ : nullptr; }
  const Knight* knight() const { return knight_ ? &*knight_ : nullptr; }
  const Slug* slug() const { return slug_ ? &*slug_ : nullptr; }
  const Orge* orge() const { return orge_ ? &*orge_ : nullptr; }
  const Skeleton* skeleton(int i) const {
    return i >= 0 && i < static_cast<int>(skeletons_.size()) ? &skeletons_[static_cast<std::size_t>(i)] : nullptr;
  }
  bool hasLastTouchX() const { return drag_.rule.last.has_value(); }
  double lastTouchX() const { return drag_.rule.last.value_or(0); }

 private:
  // ---- frame (cave.cpp)
  void showWill() override;
  void showDid() override;
  void hideWill() override;
  void hideDid() override;
  void buildView();
  void placeRocks();
  void placeFlag();
  void placeDoors();
  void ensurePhysics();
  void removeBodies();
  void stopPlay() override;
  void pressed() override;

  // ---- hero (hero.cpp)
  void buildHero();
  void giveHeroBody();
  void putHeroInDoor();
  bool onHeroTouch(const qm::TouchEvent& e);
  void holdWaitingHero();
  void heroTick();

  // ---- creatures (creatures.cpp)
  void buildCreatures();
  void placeCreatures();
  void setWalkersVisible(bool v);
  void creaturesTick();
  void launcherTick();
  void forgetCreatures();
  void onContact(const qm::Collision& c);

  // ---- items (items.cpp)
  void buildItems();
  void resetItems();
  void spawnItem();
  void parkItem(Item& it);
  void holdItems();
  void pickup(Item& it);
  void takeKey(Item& it);
  void completeLevel();

  // ---- death (death.cpp)
  void die(const char* killer);
  void retry() override;

  // Geometry of this visit (W_ and H_ are the Screen's).
  double xMax_ = 320, yMax_ = 480;
  double entryX_ = 0, entryY_ = 0, exitX_ = 0, exitY_ = 0;

  // Flags: the hero may be dragged; contacts count.
  bool armed_ = false;
  bool heroTouchOn_ = false, contactOn_ = false;

  // Counts last written to the heads-up display.
  play::Counts shownCounts_;
  bool countsShown_ = false;
  int pickupTarget_ = 19, pickupCounter_ = 1;

  // Objects of the view (owned by the view; valid from show to hide).
  qm::Ref<qm::Image> bg_;
  qm::Ref<qm::Sprite> exitDoor_;    // gfx_door_1
  qm::Ref<qm::Sprite> entryDoor_;   // gfx_door_2
  struct Rock {
    qm::Ref<qm::Circle> obj;
    double homeX = 0, homeY = 0;
    double radius = 30;
  };
  std::array<Rock, 3> rocks_{};
  std::array<Item, kItemKinds> items_{};
  qm::Ref<qm::Sprite> hero_;
  qm::Ref<qm::Image> flag_;

  bool popupBuilt_ = false;
  bool popupBehind_ = true;   // something was brought in front of the popup

  // Hero control (the drag is free over the floor: the joint's target is
  // the finger).
  bool hasOrigin_ = false;
  double originX_ = 0, originY_ = 0;
  qm::TimerId placeTimer_ = 0;       // hero placement of a retry

  // Creatures of this visit: built at show from the level's row, gone at
  // hide (creatures.cpp). Their sprites are the view's (the dragon's, the
  // root layer's).
  std::optional<Dragon> dragon_;
  std::optional<FireballLauncher> launcher_;   // where the dragon shows
  std::optional<Spider> spider_;
  std::optional<Knight> knight_;
  std::optional<Slug> slug_;
  std::optional<Orge> orge_;
  std::vector<Skeleton> skeletons_;            // 0..2

  bool built_ = false;   // the view is up (show to hide)
};

}  // namespace cave
