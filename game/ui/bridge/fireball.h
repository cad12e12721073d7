// The bridge's fireballs: up to two (the row's num_fireballs_on_bridge),
// thrown in arcs from the screen's edge. A thrown ball lands on the walkway,
// fades to half and lies there, still deadly, until it is thrown again; no
// two throws fall in the same wall-clock second.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "game/ui/bridge/context.h"

namespace bridge {

// One fireball.
class Fireball {
 public:
  // Fireball `n` (1 or 2).
  Fireball(const CastContext& ctx, int n);
  Fireball(const Fireball&) = delete;
  Fireball& operator=(const Fireball&) = delete;

  void build();
  void park();       // off the screen, animating, until first thrown
  void addBody();    // dynamic, weightless while parked
  // Thrown now from its edge at a random speed (two draws of the engine's generator).
  void throwNow();
  void upright();    // the tick holds it unrotated
  void land();       // on the walkway it stops and fades to half; then it may be thrown again

  qm::Sprite* sprite() const { return gfx_.get(); }
  bool ready = false;                      // may be thrown
  std::optional<std::int64_t> thrownAt;    // wall-clock second of the last throw

 private:
  const CastContext& ctx_;
  int n_;
  bool rightward_;            // thrown from the left edge toward the right
  qm::Ref<qm::Sprite> gfx_;
  qm::TweenId landing_ = 0;   // the running landing fade
};

// The level's fireballs and the rule of their throws.
class Fireballs {
 public:
  explicit Fireballs(const CastContext& ctx);
  Fireballs(const Fireballs&) = delete;
  Fireballs& operator=(const Fireballs&) = delete;

  void build() { for (auto& b : balls_) b.build(); }
  void park();
  void addBodies() { for (auto& b : balls_) b.addBody(); }
  void allowFirstThrow();   // both may be thrown once the first delay (500 ms) has passed
  // Each tick: throwDue() throws what may be thrown (not while dead or
  // finished); settle(), later in the tick, holds the balls upright and lands them.
  void throwDue();
  void settle();

  // How many of the two the level throws; tests lower it to keep the bridge quiet.
  void setCount(int n) { count_ = n; }
  Fireball& operator[](int i) { return balls_[i]; }

 private:
  const CastContext& ctx_;
  std::array<Fireball, 2> balls_;
  int count_ = 0;
  double minSecondsBetween_ = 0;   // a throw waits until both last throws are older than this
  int firstDelay_ = 2;             // in quarter seconds
};

}  // namespace bridge
