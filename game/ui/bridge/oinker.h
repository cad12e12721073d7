// An oinker of the bridge: the row's num_oinkers trot to the left from their
// start (the row's fractions of W, never mirrored) to their stop, hop round
// (350 ms up, 350 ms down) and trot back, over and over. One the level does
// not use stays hidden, without a body.
#pragma once
#include "game/ui/bridge/context.h"

namespace bridge {

enum class OinkerState { Left, Reversed, JumpUp, JumpDown, Wait };

class Oinker {
 public:
  // Oinker `i` (0 or 1) of the level's row.
  Oinker(const CastContext& ctx, int i);
  Oinker(const Oinker&) = delete;
  Oinker& operator=(const Oinker&) = delete;

  void build();
  void place();
  void addBody();   // a used oinker's kinematic body, unless it has one
  void trot();      // its legs move (when play begins)
  void tick();      // `speed` units a step, or the hop under way

  bool used() const { return used_; }
  OinkerState state() const { return state_; }
  qm::Sprite* sprite() const { return gfx_.get(); }
  void setSpeed(double unitsPerTick) { speed_ = unitsPerTick; }   // tests hold it still

 private:
  void hop();

  const CastContext& ctx_;
  int i_;
  bool used_;
  double startX_, stopX_;   // content units
  double speed_;
  OinkerState state_ = OinkerState::Left;
  qm::Ref<qm::Sprite> gfx_;
};

}  // namespace bridge
