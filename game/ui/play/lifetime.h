// A lifetime a piece of a screen starts and ends itself (engine/owner.h):
// a creature's flight or emergence, or one listener of a screen (the tick,
// the contacts, the popup's touch). It is begun inside the lifetime current
// when it starts (the screen's visit), so what runs under it ends when the
// piece ends it or starts it again, when the visit ends, or when the piece
// itself goes, whichever comes first.
#pragma once
#include "engine/owner.h"

namespace play {

class Lifetime {
 public:
  Lifetime() = default;
  ~Lifetime() { end(); }
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  // Ends the span under way, if any, and begins a new one inside the owner
  // current now. Timers, tweens and listeners made while `scope()` is open
  // belong to it.
  void restart() {
    end();
    owner_ = qm::beginOwner(qm::currentOwner());
  }
  // Ends the span under way: nothing made under it runs from now on. The
  // ended span is kept, so that work made under it later is born ended.
  // Safe when none was begun.
  void end() { qm::endOwner(owner_); }
  // Begun, not ended, and the lifetime around it still running.
  bool active() const { return owner_ && qm::ownerAlive(owner_); }
  // Makes the latest span (from restart()) the current owner until the
  // returned scope closes.
  [[nodiscard]] qm::OwnerScope scope() const { return qm::OwnerScope(owner_); }

 private:
  qm::Owner owner_;
};

}  // namespace play
