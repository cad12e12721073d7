// The walkway and its trap door. The walkway is three floor pieces; the
// third is the trap section, whose body goes while the door stands open. On
// a level whose row makes the door active it swings open every 2650 ms.
#pragma once
#include <array>

#include "game/ui/bridge/context.h"

namespace play {
class Drag;
}

namespace bridge {

class TrapDoor {
 public:
  explicit TrapDoor(const CastContext& ctx);
  TrapDoor(const TrapDoor&) = delete;
  TrapDoor& operator=(const TrapDoor&) = delete;

  void build();          // the door, at its place in the drawing order
  void buildWalkway();   // the three floor pieces, at theirs
  void place();          // door shut, the floor pieces across the screen
  void addBodies();      // the floor pieces' bodies; none for the trap section while open
  void arm();            // an active door's first swing, 500 ms on
  void cycle();          // one swing now: open 1 s, then shut; the next 2.5 s after opening
  void stop();           // no further swing (one under way still ends)
  // A hero standing over the open trap section falls through: still
  // upright at first, at a held 300 units/s, and the finger lets go.
  void dropThrough(qm::DisplayObject* hero, play::Drag& drag);

  bool active() const { return active_; }
  bool open() const { return open_; }
  qm::Image* door() const { return door_.get(); }
  qm::Rect* floor(int i) const { return floor_[i].get(); }   // 0, 1, 2 = the trap section
  // Top of the door at rest (the walkway's line), or of where it would be.
  double top() const;

 private:
  void addFloorBody(int i);

  const CastContext& ctx_;
  bool active_;
  qm::Ref<qm::Image> door_;
  std::array<qm::Ref<qm::Rect>, 3> floor_;
  bool open_ = false;      // the trap section has no body
  qm::TimerId timer_ = 0;  // the next swing
};

}  // namespace bridge
