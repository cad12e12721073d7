// Easing functions, tweens and timers.
#pragma once
#include <functional>
#include <optional>

#include "engine/display.h"

namespace qm {

// Penner's easing set as pure functions of t in [0, 1]; f(0) = 0, f(1) = 1.
enum class Easing {
  Linear,
  InQuad, OutQuad, InOutQuad, OutInQuad,
  InCubic, OutCubic, InOutCubic, OutInCubic,
  InQuart, OutQuart, InOutQuart, OutInQuart,
  InQuint, OutQuint, InOutQuint, OutInQuint,
  InSine, OutSine, InOutSine, OutInSine,
  InExpo, OutExpo, InOutExpo, OutInExpo,
  InCirc, OutCirc, InOutCirc, OutInCirc,
  InBack, OutBack, InOutBack, OutInBack,
  InElastic, OutElastic, InOutElastic, OutInElastic,
  InBounce, OutBounce, InOutBounce, OutInBounce,
};
double ease(Easing e, double t);

// End values of a tween; unset fields are not animated.
struct TweenProps {
  std::optional<double> x = {}, y = {}, xScale = {}, yScale = {}, rotation = {}, alpha = {};
};

// Tweens and timers run on the simulated clock (Engine::now()). Each is bound
// to the owner current when it is made (engine/owner.h): once that owner has
// ended it is cancelled (a tween stops where it is, no onComplete, no fire),
// and its callbacks run with that owner current again.
class Tweens {
 public:
  // Animate `target` towards `to` over `time` ms after `delay` ms. The start
  // values are read when the delay has passed. The tween lands exactly on the
  // end values, then calls `onComplete`. Cancelled when the target is removed
  // (onComplete is then not called). time 0 applies the values at once (after
  // the delay) on the next advance.
  TweenId to(DisplayObject* target, const TweenProps& to, double time, double delay = 0,
             Easing easing = Easing::Linear, std::function<void()> onComplete = {});
  // Like `to` but the given values are the start: the object jumps there and
  // animates back to its current values.
  TweenId from(DisplayObject* target, const TweenProps& from, double time, double delay = 0,
               Easing easing = Easing::Linear, std::function<void()> onComplete = {});
  void cancel(TweenId id);
  void cancelAll(DisplayObject* target);
  void cancelEverything();
  bool active(TweenId id) const;
  std::size_t count() const;
  void advance(double nowMs);   // frame loop

  struct Impl;
  Tweens();
  ~Tweens();

 private:
  std::unique_ptr<Impl> impl_;
};

class Timers {
 public:
  // Call `fn` once after `ms` ms. With an `owner`, the timer is cancelled
  // when the owner is removed. Timers due in the same step fire in order of
  // due time, then of creation.
  TimerId after(double ms, std::function<void()> fn, DisplayObject* owner = nullptr);
  // Call `fn` every `ms` ms, `count` times (0 = forever).
  TimerId every(double ms, int count, std::function<void()> fn, DisplayObject* owner = nullptr);
  void cancel(TimerId id);     // no-op for 0, fired or unknown ids
  void cancelEverything();
  void cancelOwnedBy(std::uint64_t ownerId);   // every timer owned by that object
  bool active(TimerId id) const;
  std::size_t count() const;
  void advance(double nowMs);  // frame loop

  struct Impl;
  Timers();
  ~Timers();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace qm
