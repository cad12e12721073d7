// The finger's hold on the hero, shared by both play screens: the touch's
// focus, the touch joint that pulls the hero's body toward the finger, and
// the facing the moves give. The bridge bounds the joint's target to its
// walkway; the cave lets it roam the floor.
#pragma once
#include "engine/engine.h"
#include "game/ui/play/kit.h"

namespace play {

class Drag {
 public:
  explicit Drag(qm::Engine& engine) : engine_(&engine) {}

  // Takes touch `e` for `hero`: every further event of the touch comes to
  // it, and, when it has a body, a touch joint at the finger pulls it there
  // upright. A joint still held from an earlier touch is destroyed first,
  // after printing `staleLine` to the console when one is given.
  void grab(qm::DisplayObject& hero, const qm::TouchEvent& e, const char* staleLine);
  // The joint's target (content units); nothing without a joint.
  void pull(double x, double y);
  // The facing after a move of the finger to `touchX`, the hero's centre at `heroX`.
  void face(double touchX, double heroX) { facing = rule.move(touchX, heroX, facing); }
  // The finger of touch `id` leaves: focus back to the screen, the hero free
  // to turn again. The joint stays until releaseJoint().
  void letGo(qm::DisplayObject& hero, int id);
  // The focus given back while the hold itself is kept (a death: the next
  // touch must reach the popup).
  void yieldFocus() const;
  // Destroys the joint, if one is held; prints `line` first when given.
  void releaseJoint(const char* line = nullptr);
  // Lets go of everything: the focus, when `hero` still holds it, and the joint.
  void release(const qm::DisplayObject* hero);
  // The screen's view is gone, and the joints with its bodies: forget both
  // the hold and the joint without touching the physics world.
  void forget() {
    joint_ = {};
    held_ = false;
  }
  // The hold ends without a touch event (a retry).
  void drop() { held_ = false; }

  bool held() const { return held_; }
  // A joint was made and not released; it may have ended with its body.
  bool hasJoint() const { return static_cast<bool>(joint_); }
  int finger() const { return finger_; }

  Facing facing = Facing::None;
  FacingRule rule;

 private:
  qm::Engine* engine_;   // the screen's
  qm::JointId joint_;
  bool held_ = false;
  int finger_ = 0;
};

}  // namespace play
