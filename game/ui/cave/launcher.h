// The dragon's fireballs: two of them, thrown in turn from the dragon at a
// point up to 150 units ahead of the hero the way it faces, at most one a
// clock second. A fireball has a body (and kills) only in flight and for
// 100 ms after it lands; it stays in sight a little longer (fireball 1
// 550 ms, fireball 2 150 ms), then is free for the next throw. Built only
// on levels whose row makes the dragon visible.
#pragma once
#include <array>
#include <cstdint>

#include "engine/engine.h"
#include "game/ui/cave/creature.h"
#include "game/ui/play/kit.h"
#include "game/ui/play/lifetime.h"
#include "game/ui/play/sheets.h"
#include "game/util/level_mapper.h"

namespace cave {

class FireballLauncher {
 public:
  static constexpr const char* kKiller = "fireball";
  static bool in(const level_mapper::LevelRow& row) { return row.dragon_visible; }

  // gfx_fb1 and gfx_fb2 in `view`, hidden; green in world 2 and on level
  // 30. Throws are timed by the engine's clocks, timers and tweens and
  // aimed with its random numbers.
  FireballLauncher(qm::Engine& engine, qm::Physics& physics, play::Sheets& sheets, qm::Group& view, int level,
                   int world, Area area);
  FireballLauncher(const FireballLauncher&) = delete;
  FireballLauncher& operator=(const FireballLauncher&) = delete;

  // One frame: throws a free fireball from `dragon` at `hero`, when one is
  // free and no throw was made in this clock second. True when it threw
  // (the fireball was brought to the front of the view).
  bool tick(const qm::DisplayObject& dragon, const qm::DisplayObject& hero, play::Facing facing);
  // Both fireballs hidden, bodiless and free. Whatever was still to come of
  // an earlier flight never comes, so an old landing can neither hide nor
  // free a fireball thrown after this. The clock second of the last throw
  // is kept.
  void free();

  bool busy(int i) const { return balls_[i].busy; }   // i: 0 or 1
  const qm::Sprite& ball(int i) const { return *balls_[i].sprite; }
  bool is(const qm::DisplayObject* o) const { return o == balls_[0].sprite || o == balls_[1].sprite; }
  void dropBodies();

 private:
  struct Ball {
    qm::Sprite* sprite = nullptr;   // owned by the view
    bool busy = false;              // in flight, or in sight after landing
    play::Lifetime flight;          // what is still to come of its throw
  };

  bool ready(std::int64_t nowS) const;
  qm::Vec2 aim(const qm::DisplayObject& hero, play::Facing facing);
  int takeOff(std::int64_t nowS);
  void scaleForDepth(qm::Sprite& ball, double y) const;
  void leave(qm::Sprite& ball, const qm::DisplayObject& dragon);
  void armSoon(int i);
  void fly(int i, qm::Vec2 to);
  void land(int i);
  void dropBody(qm::Sprite& ball);

  qm::Engine& engine_;
  qm::Physics& physics_;
  Area area_;
  std::array<Ball, 2> balls_{};
  bool thrown_ = false;          // a throw was made this visit
  std::int64_t lastThrowS_ = 0;  // the clock second it was made in
};

}  // namespace cave
