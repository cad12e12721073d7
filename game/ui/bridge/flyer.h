// The flyer: scenery crossing the sky, by world a bat (1), an eyeball (2), a
// phoenix (3) or, in world 5, the twin that drops the pitchforks; world 4
// has none. It crosses in ten seconds and comes back after 11 s (world 5:
// the row's dragon_delay), except on the last level. Its sprite outlives the
// other objects of the screen when the screen hides: it goes with the scene.
#pragma once
#include "game/ui/bridge/context.h"

namespace bridge {

class Flyer {
 public:
  explicit Flyer(const CastContext& ctx) : ctx_(ctx) {}
  Flyer(const Flyer&) = delete;
  Flyer& operator=(const Flyer&) = delete;

  // Makes the world's flyer above everything made so far, just off the
  // entry side's edge (nothing in world 4).
  void make();
  // The sheet of the world's flyer, or nullptr (world 4).
  static const char* sheet_of(int world);
  void start();   // the first pass half a second on (never on level 35)
  void stop();    // no further pass

  qm::Sprite* sprite() const { return gfx_.get(); }
  bool passing() const { return held_; }   // its passes run

 private:
  void pass();

  const CastContext& ctx_;
  qm::Ref<qm::Sprite> gfx_;
  bool held_ = false;      // the pass timer is held (until stop)
  qm::TimerId timer_ = 0;
};

}  // namespace bridge
