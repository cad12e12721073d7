// A creature of the pit below the walkway: the gator (world 1), the maneater
// (world 2) or the fire bird (world 5). Scenery without a body: on its own
// world it rises into view for two seconds and sinks again, over and over;
// elsewhere it stays hidden. Its cycle's timers and tweens belong to the
// screen's visit and end with it.
#pragma once
#include "game/ui/bridge/context.h"

namespace bridge {

class PitCreature {
 public:
  enum class Kind { Gator, Maneater, FireBird };

  PitCreature(const CastContext& ctx, Kind kind);
  PitCreature(const PitCreature&) = delete;
  PitCreature& operator=(const PitCreature&) = delete;

  void build();
  void place();
  void start();   // on its own world, the first rise two seconds on

 private:
  bool onItsWorld() const;
  void cycle();

  const CastContext& ctx_;
  Kind kind_;
  qm::Ref<qm::DisplayObject> gfx_;
};

}  // namespace bridge
