#include "game/ui/play/drag.h"

#include "engine/log.h"

namespace play {

void Drag::grab(qm::DisplayObject& hero, const qm::TouchEvent& e, const char* staleLine) {
  engine_->input().setFocus(&hero, e.id);
  finger_ = e.id;
  releaseJoint(staleLine);
  if (hero.body()) joint_ = engine_->physics().newTouchJoint(&hero, e.x, e.y);
  held_ = true;
  if (auto* b = hero.body()) b->setFixedRotation(true);
}

void Drag::pull(double x, double y) {
  if (qm::TouchJoint* j = engine_->physics().joint(joint_)) j->setTarget(x, y);
}

void Drag::letGo(qm::DisplayObject& hero, int id) {
  engine_->input().setFocus(nullptr, id);
  if (auto* b = hero.body()) b->setFixedRotation(false);
  held_ = false;
}

void Drag::yieldFocus() const {
  if (held_) engine_->input().setFocus(nullptr, finger_);
}

void Drag::releaseJoint(const char* line) {
  if (!joint_) return;
  if (line) qm::print(line);
  engine_->physics().removeJoint(joint_);
  joint_ = {};
}

void Drag::release(const qm::DisplayObject* hero) {
  if (held_ && engine_->input().focus(finger_) == hero)
    engine_->input().setFocus(nullptr, finger_);
  held_ = false;
  releaseJoint();
}

}  // namespace play
