// One of the bridge's spikes: it rises and sinks on its own rhythm, and its
// deadly mask has a body only while it is out. A level uses the first
// get_num_spikes_on_bridge of the three; an unused one stays hidden.
#pragma once
#include "game/ui/bridge/context.h"
#include "game/ui/play/lifetime.h"

namespace bridge {

class Spike {
 public:
  // Spike `n` (1..3) of the level's row.
  Spike(const CastContext& ctx, int n);
  Spike(const Spike&) = delete;
  Spike& operator=(const Spike&) = delete;

  void build();      // its sprite and its mask, in drawing order
  void place();      // at rest in the level's place, transparent until fadeIn
  void addBody();    // the mask's body, unless the spike is known to be down
  void fadeIn();     // a used spike comes into view (250 ms)
  // The rhythm starts again: a used spike's first step after `ms`; an unused
  // one is hidden after `firstMs`, when the first spike steps. Whatever was
  // pending before is dropped.
  void arm(double ms, double firstMs);
  void stop();       // no further steps (a death, the door, leaving)
  void rest();       // down again after a death, before arm
  void tick();       // the mask's body follows the spike: none while it is down

  bool used() const { return used_; }
  qm::Sprite* sprite() const { return gfx_.get(); }
  qm::Rect* mask() const { return mask_.get(); }
  bool bodyRemoved() const { return bodyRemoved_; }

 private:
  void step();
  void makeBody(qm::Rect& m);

  const CastContext& ctx_;
  int n_;
  bool used_;
  double x_;                     // fraction of W, not mirrored
  qm::Ref<qm::Sprite> gfx_;
  qm::Ref<qm::Rect> mask_;
  bool bodyRemoved_ = false;     // the mask has no deadly body
  // The rhythm's timers belong to this lifetime, begun inside the screen's
  // visit: ending it drops every pending step at once.
  play::Lifetime rhythm_;
};

}  // namespace bridge
