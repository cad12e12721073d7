// An eagle of the bridge: the row's num_eagles_on_bridge fly (eagle 1 from
// the right, eagle 2 from the left; mirrored levels swap), bobbing in a band
// above the trap door and coming round again past a bound set by the row's
// eagle_freq. An eagle the level does not use stays hidden, without a body.
#pragma once
#include "game/ui/bridge/context.h"

namespace bridge {

class Eagle {
 public:
  // Eagle `i` (0 or 1) of the level's row.
  Eagle(const CastContext& ctx, int i);
  Eagle(const Eagle&) = delete;
  Eagle& operator=(const Eagle&) = delete;

  void build();
  // In its start place; the band's lower edge is `bandBottom` (the trap
  // door's top), its upper one 0.15 H above.
  void place(double bandBottom);
  void addBody();   // a used eagle's kinematic body, unless it has one
  void tick();      // `speed` units a step across, half a unit up or down
  void hide();

  bool used() const { return used_; }
  qm::Sprite* sprite() const { return gfx_.get(); }

 private:
  const CastContext& ctx_;
  int i_;
  bool used_;
  bool rightward_;       // flies toward the right
  double speed_;         // units per tick
  double step_ = -0.5;   // vertical step per tick
  double top_ = 0, bottom_ = 0;
  qm::Ref<qm::Sprite> gfx_;
};

}  // namespace bridge
