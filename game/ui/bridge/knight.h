// The knight on the battlements: scenery of world 4, pacing a short beat at
// the far end of the screen. Elsewhere it is there but hidden.
#pragma once
#include "game/ui/bridge/context.h"

namespace bridge {

class Knight {
 public:
  explicit Knight(const CastContext& ctx) : ctx_(ctx) {}
  Knight(const Knight&) = delete;
  Knight& operator=(const Knight&) = delete;

  void build();
  void place();
  void tick();   // half a unit a step while it is in view

 private:
  const CastContext& ctx_;
  qm::Ref<qm::Sprite> gfx_;
  double dir_ = -1;   // walking direction: -1 toward the middle of the screen when not mirrored
};

}  // namespace bridge
