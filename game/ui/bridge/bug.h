// A bug of the bridge: the row's num_bugs_on_bridge loop along a small
// ellipse (2.5 by 5 units a step, 0.15 rad a step), each on every
// `speed`-th tick of a counter that runs 1..101 and starts again. A reversed
// bug loops the other way, lower down. One the level does not use stays
// hidden, without a body.
#pragma once
#include "game/ui/bridge/context.h"

namespace bridge {

class Bug {
 public:
  // Bug `i` (0 or 1) of the level's row.
  Bug(const CastContext& ctx, int i);
  Bug(const Bug&) = delete;
  Bug& operator=(const Bug&) = delete;

  void build();
  void place();
  void addBody();   // a used bug's kinematic body, unless it has one
  void tick();

  bool used() const { return used_; }
  qm::Sprite* sprite() const { return gfx_.get(); }
  int counter() const { return counter_; }          // 0 at place, then 1..101, then 0 again
  void setCounter(int n) { counter_ = n; }
  void setSpeed(double divisor) { speed_ = divisor; }

 private:
  const CastContext& ctx_;
  int i_;
  bool used_;
  double x0_;        // place's x (mirrored)
  double speed_;     // step divisor: it moves on ticks the counter divides by it
  bool reversed_;
  double angle_ = 0;
  int counter_ = 0;
  qm::Ref<qm::Sprite> gfx_;
};

}  // namespace bridge
