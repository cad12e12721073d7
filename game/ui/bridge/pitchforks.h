// The pitchforks of world 5: six wait off the screen, and the flyer (the
// twin) drops pitchfork N as it passes over its place, (0.15 + 0.1 N) W to
// (0.2 + 0.1 N) W. A dropped pitchfork spins down to the walkway, kills
// there (an "fb1" body) and fades; it may drop again once it has faded.
// Never one over an active trap door.
#pragma once
#include <array>

#include "game/ui/bridge/context.h"

namespace bridge {

class Flyer;

class Pitchforks {
 public:
  Pitchforks(const CastContext& ctx, Flyer& flyer);
  Pitchforks(const Pitchforks&) = delete;
  Pitchforks& operator=(const Pitchforks&) = delete;

  void build();
  void place();   // hidden off the screen, animating
  // Drops what the flyer is over, unless `trapActive` keeps it from the
  // pitchfork over the trap door.
  void tick(bool trapActive);
  void clear();   // no pitchfork left out, and none with a body

  bool out(int n) const { return out_[n - 1]; }   // pitchfork n (1..6) of this pass is out

 private:
  const CastContext& ctx_;
  Flyer& flyer_;
  std::array<qm::Ref<qm::Sprite>, 6> forks_;
  std::array<bool, 6> out_{};
};

}  // namespace bridge
