// What the bridge's creatures and hazards are built from: the engine they run
// on, the screen's physics world, sprite factory and view, their level's row,
// the screen's size and side, and the screen's flags as they are when asked.
//
// Every creature and hazard is a small class of its own (cast.h lists them),
// made fresh at each show from one CastContext.
//
// Units: content units, milliseconds; scripted speeds in units per tick.
#pragma once
#include <functional>
#include <utility>

#include "engine/engine.h"
#include "game/ui/play/bodies.h"
#include "game/ui/play/sheets.h"
#include "game/util/level_mapper.h"

namespace bridge {

// The bridge's flags, read live: a deferred step asks them when it runs.
struct ScreenState {
  const bool& dead;       // the hero is dying, or the death popup is up
  const bool& finished;   // the exit door was reached
  const bool& leaving;    // the screen is being left
  const bool& hiding;     // the screen has begun to hide: no more body changes
};

struct CastContext {
  qm::Engine& engine;
  qm::Physics& physics;
  play::Sheets& sheets;
  qm::Group& view;                      // parent of every object made; owns the deferred steps
  const level_mapper::LevelRow& row;    // the level's row
  int level = 1, world = 1;
  double W = 320, H = 480;              // content size
  bool mirrored = false;                // the level runs right to left
  ScreenState screen;
  std::function<void()> raisePopup;     // the death popup back above whatever came to the front

  // Step `fn` after `ms` ms, dropped with the view (and with the screen's visit).
  qm::TimerId later(double ms, std::function<void()> fn) const {
    return engine.timers().after(ms, std::move(fn), &view);
  }
  void cancel(qm::TimerId& id) const {
    if (id) engine.timers().cancel(id);
    id = 0;
  }
  qm::TweenId tween(qm::DisplayObject* o, const qm::TweenProps& p, double ms, double delay = 0,
                    qm::Easing e = qm::Easing::Linear, std::function<void()> done = {}) const {
    return engine.tweens().to(o, p, ms, delay, e, std::move(done));
  }
  // A kinematic body of kind `kind` with `shape` for `o`, unless it has a
  // body already (nothing when `o` is gone): what a moving creature gets.
  void addKinematicBody(qm::DisplayObject* o, play::Body kind, qm::ShapeDef shape) const {
    if (o && !o->body()) physics.addBody(o, play::kinematic_body(kind, std::move(shape)));
  }
};

}  // namespace bridge
