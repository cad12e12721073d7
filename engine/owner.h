// Owners: lifetimes that deferred work belongs to.
//
// An Owner is a weak, generational handle to a lifetime (a scene's time on
// screen, say). Lifetimes nest: one begun inside another ends with it.
// Everything that calls back later — timers, tweens (and their onComplete),
// enter-frame, touch, key, collision and system listeners — is bound to the
// owner that is *current* when it is created, and from then on:
//   * it never runs once that owner (or any owner it was begun inside) has
//     ended; a tween stops where it is, a timer never fires, a listener is
//     dropped — no callback of an ended lifetime can run;
//   * when it runs, its owner is current again, so whatever it starts in
//     turn belongs to the same lifetime.
// The current owner is set by an OwnerScope. The scene manager sets it around
// every lifecycle handler (see scene.h: a scene's create/destroy run in the
// scene's life, show/hide in its visit), so a scene never has to name its
// owner: what it starts while showing dies when it hides.
//
// Touch and tap handlers of display objects (onTouch/onTap) follow the same
// rule through the display tree: every object records the current owner when
// it is made (a scene's view is given the scene's visit), and a handler runs
// only while every owner on the object's path to the stage is alive, under
// the narrowest (most deeply nested) of them.
//
// The empty owner (the default, id 0) is the whole run: alive for ever. Work
// started outside any scope belongs to nobody and lives until it is
// cancelled by hand or its target object is removed.
//
// Contract in short: begin, end, alive — and never keep a raw `this` in a
// callback that can outlive what `this` is; bind it to the lifetime instead.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

struct Owner {
  std::uint64_t id = 0;   // 0 = nobody (the whole run)
  explicit operator bool() const { return id != 0; }
  bool operator==(const Owner&) const = default;
};

// The table behind the handles: a slot table like the display object
// registry. An id is (generation << 32 | slot); a slot's generation goes up
// when its owner ends, so an ended owner's id never reads alive again.
// Defined here so that the checks made for every timer, tween and listener
// at every step inline. Only owner.cpp changes it.
namespace detail {
struct OwnerTable {
  struct Slot {
    std::uint32_t gen = 1;
    bool live = false;
    std::uint64_t parent = 0;
    int depth = 0;
    std::vector<std::uint64_t> children;
  };
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::size_t live = 0;
  Owner current;
  // Goes up each time an owner ends: lists that drop what belongs to ended
  // owners need to look again only after it has changed.
  std::uint64_t ends = 0;

  const Slot* find(std::uint64_t id) const {
    if (!id) return nullptr;
    const auto i = static_cast<std::uint32_t>(id);
    if (i >= slots.size()) return nullptr;
    const Slot& s = slots[i];
    return s.live && s.gen == static_cast<std::uint32_t>(id >> 32) ? &s : nullptr;
  }
  Slot* find(std::uint64_t id) { return const_cast<Slot*>(static_cast<const OwnerTable*>(this)->find(id)); }
};
// Constant-initialised (no start-up order to mind) and destroyed after every
// lifetime begun at run time.
inline OwnerTable g_owners;
}  // namespace detail

// A new live lifetime inside `parent` (nobody's when parent is empty). When
// `parent` has already ended, the new owner is born ended.
Owner beginOwner(Owner parent = {});
// End `o` and every owner begun inside it. Safe for empty, unknown or ended.
void endOwner(Owner o);
// True for the empty owner and for a begun, not yet ended owner.
inline bool ownerAlive(Owner o) { return !o || detail::g_owners.find(o.id) != nullptr; }
// True when `inner` is `outer` or was begun (transitively) inside it. Every
// owner is within the empty owner.
bool ownerWithin(Owner inner, Owner outer);
// Nesting depth: 0 for the empty owner, 1 for one begun inside nobody, ...
int ownerDepth(Owner o);
// Of two owners, the more deeply nested (a on a tie).
Owner narrowerOwner(Owner a, Owner b);
// Number of live owners (for leak checks in tests).
std::size_t liveOwnerCount();

// The owner deferred work made now is bound to.
inline Owner currentOwner() { return detail::g_owners.current; }

// Makes `o` the current owner until the scope closes (scopes nest).
class OwnerScope {
 public:
  explicit OwnerScope(Owner o) : saved_(detail::g_owners.current) { detail::g_owners.current = o; }
  ~OwnerScope() { detail::g_owners.current = saved_; }
  OwnerScope(const OwnerScope&) = delete;
  OwnerScope& operator=(const OwnerScope&) = delete;

 private:
  Owner saved_;
};

}  // namespace qm
