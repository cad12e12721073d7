// Easing functions, tweens and timers on the simulated clock.
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/engine.h"
#include "engine/owner.h"

namespace qm {

// ---- Easing ------------------------------------------------------------------------

namespace {
constexpr double kPi = 3.14159265358979323846;

double outBounce(double t) {
  const double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5 / d; return n * t * t + 0.75; }
  if (t < 2.5 / d) { t -= 2.25 / d; return n * t * t + 0.9375; }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// The "in" curve of each family; out/inOut/outIn are built from it.
double easeIn(int family, double t) {
  switch (family) {
    case 0: return t * t;
    case 1: return t * t * t;
    case 2: return t * t * t * t;
    case 3: return t * t * t * t * t;
    case 4: return 1 - std::cos(t * kPi / 2);
    case 5: return t <= 0 ? 0 : std::pow(2, 10 * (t - 1));
    case 6: return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    case 7: { const double s = 1.70158; return t * t * ((s + 1) * t - s); }
    case 8: {
      if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
      const double p = 0.3;
      return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * (2 * kPi) / p);
    }
    case 9: return 1 - outBounce(1 - t);
  }
  return t;
}
}  // namespace

double ease(Easing e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  if (e == Easing::Linear) return t;
  if (t == 0) return 0;
  if (t == 1) return 1;
  const int idx = static_cast<int>(e) - 1;
  const int family = idx / 4, variant = idx % 4;
  auto in = [&](double u) { return easeIn(family, u); };
  auto out = [&](double u) { return 1 - in(1 - u); };
  switch (variant) {
    case 0: return in(t);
    case 1: return out(t);
    case 2: return t < 0.5 ? in(2 * t) / 2 : 0.5 + out(2 * t - 1) / 2;
    default: return t < 0.5 ? out(2 * t) / 2 : 0.5 + in(2 * t - 1) / 2;
  }
}

namespace {
double clockNow(double fallback) { return Engine::exists() ? Engine::get().now() : fallback; }
}  // namespace

// ---- Tweens ------------------------------------------------------------------------

struct Tweens::Impl {
  struct Tw {
    TweenId id;
    std::uint64_t target;
    TweenProps end, start;
    double time, beginAt;   // beginAt = creation + delay
    Easing easing;
    std::function<void()> done;
    Owner owner;   // current when made: the tween dies with it
    bool started = false;
    bool dead = false;
    bool live() const { return !dead && ownerAlive(owner); }
  };
  std::vector<Tw> list;
  TweenId nextId = 1;
  double lastNow = 0;
};

Tweens::Tweens() : impl_(std::make_unique<Impl>()) {}
Tweens::~Tweens() = default;

namespace {
void readProps(const DisplayObject& o, const TweenProps& mask, TweenProps& out) {
  if (mask.x) out.x = o.x;
  if (mask.y) out.y = o.y;
  if (mask.xScale) out.xScale = o.xScale;
  if (mask.yScale) out.yScale = o.yScale;
  if (mask.rotation) out.rotation = o.rotation;
  if (mask.alpha) out.alpha = o.alpha;
}
void writeProps(DisplayObject& o, const TweenProps& p) {
  if (p.x) o.x = *p.x;
  if (p.y) o.y = *p.y;
  if (p.xScale) o.xScale = *p.xScale;
  if (p.yScale) o.yScale = *p.yScale;
  if (p.rotation) o.rotation = *p.rotation;
  if (p.alpha) o.alpha = *p.alpha;
}
double lerp(double a, double b, double k) { return a + (b - a) * k; }
void blend(DisplayObject& o, const TweenProps& s, const TweenProps& e, double k) {
  if (e.x) o.x = lerp(*s.x, *e.x, k);
  if (e.y) o.y = lerp(*s.y, *e.y, k);
  if (e.xScale) o.xScale = lerp(*s.xScale, *e.xScale, k);
  if (e.yScale) o.yScale = lerp(*s.yScale, *e.yScale, k);
  if (e.rotation) o.rotation = lerp(*s.rotation, *e.rotation, k);
  if (e.alpha) o.alpha = lerp(*s.alpha, *e.alpha, k);
}
}  // namespace

TweenId Tweens::to(DisplayObject* target, const TweenProps& to, double time, double delay, Easing easing,
                   std::function<void()> onComplete) {
  if (!target) return 0;
  Impl::Tw t;
  t.id = impl_->nextId++;
  t.target = target->id();
  t.end = to;
  t.time = std::max(0.0, time);
  t.beginAt = clockNow(impl_->lastNow) + std::max(0.0, delay);
  t.easing = easing;
  t.done = std::move(onComplete);
  t.owner = currentOwner();
  impl_->list.push_back(std::move(t));
  return impl_->list.back().id;
}

TweenId Tweens::from(DisplayObject* target, const TweenProps& from, double time, double delay, Easing easing,
                     std::function<void()> onComplete) {
  if (!target) return 0;
  TweenProps end;
  readProps(*target, from, end);
  writeProps(*target, from);
  return to(target, end, time, delay, easing, std::move(onComplete));
}

void Tweens::cancel(TweenId id) {
  for (auto& t : impl_->list)
    if (t.id == id) t.dead = true;
}

void Tweens::cancelAll(DisplayObject* target) {
  if (!target) return;
  for (auto& t : impl_->list)
    if (t.target == target->id()) t.dead = true;
}

void Tweens::cancelEverything() {
  for (auto& t : impl_->list) t.dead = true;
}

bool Tweens::active(TweenId id) const {
  for (const auto& t : impl_->list)
    if (t.id == id) return t.live();
  return false;
}

std::size_t Tweens::count() const {
  return static_cast<std::size_t>(
      std::count_if(impl_->list.begin(), impl_->list.end(), [](const Impl::Tw& t) { return t.live(); }));
}

void Tweens::advance(double nowMs) {
  impl_->lastNow = nowMs;
  auto& list = impl_->list;
  struct Done {
    Owner owner;
    std::function<void()> fn;
  };
  std::vector<Done> finished;
  // Tweens created by callbacks below join the list and start next advance.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Impl::Tw& t = list[i];
    if (t.dead) continue;
    DisplayObject* o = findObject(t.target);
    if (!o || !ownerAlive(t.owner)) {
      t.dead = true;
      continue;
    }
    if (nowMs + 1e-9 < t.beginAt) continue;
    if (!t.started) {
      readProps(*o, t.end, t.start);
      t.started = true;
    }
    const double k = t.time <= 0 ? 1.0 : (nowMs - t.beginAt) / t.time;
    if (k >= 1.0 - 1e-9) {
      writeProps(*o, t.end);
      t.dead = true;
      if (t.done) finished.push_back({t.owner, std::move(t.done)});
    } else {
      blend(*o, t.start, t.end, ease(t.easing, k));
    }
  }
  list.erase(std::remove_if(list.begin(), list.end(), [](const Impl::Tw& t) { return t.dead; }), list.end());
  // An earlier callback may end the owner of a later one: checked again.
  for (auto& f : finished) {
    if (!ownerAlive(f.owner)) continue;
    OwnerScope scope(f.owner);
    f.fn();
  }
}

// ---- Timers ------------------------------------------------------------------------

struct Timers::Impl {
  struct Tm {
    TimerId id;
    double due, period;
    int remaining;   // 0 = forever
    std::function<void()> fn;
    std::uint64_t owner;   // display object, 0 = none
    Owner life;            // current when made: the timer dies with it
    bool dead = false;
    bool live() const { return !dead && ownerAlive(life); }
  };
  std::vector<Tm> list;
  TimerId nextId = 1;
  double lastNow = 0;
  // No timer of the list is due before this (cancelled ones may be): while
  // the clock is short of it, an advance has nothing to fire.
  double earliestDue = std::numeric_limits<double>::infinity();
  Tm* find(TimerId id) {
    for (auto& t : list)
      if (t.id == id && t.live()) return &t;
    return nullptr;
  }
};

Timers::Timers() : impl_(std::make_unique<Impl>()) {}
Timers::~Timers() = default;

TimerId Timers::after(double ms, std::function<void()> fn, DisplayObject* owner) {
  return every(ms, 1, std::move(fn), owner);
}

TimerId Timers::every(double ms, int count, std::function<void()> fn, DisplayObject* owner) {
  Impl::Tm t;
  t.id = impl_->nextId++;
  t.period = std::max(0.0, ms);
  t.due = clockNow(impl_->lastNow) + t.period;
  t.remaining = std::max(0, count);
  t.fn = std::move(fn);
  t.owner = owner ? owner->id() : 0;
  t.life = currentOwner();
  impl_->earliestDue = std::min(impl_->earliestDue, t.due);
  impl_->list.push_back(std::move(t));
  return impl_->list.back().id;
}

void Timers::cancel(TimerId id) {
  if (auto* t = impl_->find(id)) t->dead = true;
}

void Timers::cancelEverything() {
  for (auto& t : impl_->list) t.dead = true;
}

void Timers::cancelOwnedBy(std::uint64_t ownerId) {
  if (!ownerId) return;
  for (auto& t : impl_->list)
    if (t.owner == ownerId) t.dead = true;
}

bool Timers::active(TimerId id) const { return const_cast<Impl&>(*impl_).find(id) != nullptr; }

std::size_t Timers::count() const {
  return static_cast<std::size_t>(
      std::count_if(impl_->list.begin(), impl_->list.end(), [](const Impl::Tm& t) { return t.live(); }));
}

void Timers::advance(double nowMs) {
  impl_->lastNow = nowMs;
  // Nothing due: the pass below would fire nothing. (Timers cancelled or
  // ended since the last pass stay listed until the next; none of them
  // counts or fires.)
  if (impl_->earliestDue > nowMs + 1e-9) return;
  // Due timers that existed before this advance, by due time then creation.
  // Each fires at most once per advance; one made by a callback waits for
  // the next advance.
  std::vector<std::pair<double, TimerId>> due;
  for (const auto& t : impl_->list)
    if (t.live() && t.due <= nowMs + 1e-9) due.emplace_back(t.due, t.id);
  std::sort(due.begin(), due.end());
  for (const auto& [when, id] : due) {
    Impl::Tm* t = impl_->find(id);
    if (!t) continue;
    if (t->owner && !findObject(t->owner)) {
      t->dead = true;
      continue;
    }
    bool last = false;
    if (t->remaining > 0 && --t->remaining == 0) last = true;
    const Owner life = t->life;
    OwnerScope scope(life);
    if (last) {
      t->dead = true;
      auto fn = std::move(t->fn);
      if (fn) fn();
    } else {
      // Keep the phase: the next due time counts from this one.
      t->due += std::max(t->period, 1e-6);
      if (t->due <= nowMs) t->due = nowMs + std::max(t->period, 1e-6);
      auto fn = t->fn;   // the callback may cancel (and so clear) this timer
      if (fn) fn();
    }
  }
  auto& l = impl_->list;
  l.erase(std::remove_if(l.begin(), l.end(), [](const Impl::Tm& t) { return !t.live(); }), l.end());
  impl_->earliestDue = std::numeric_limits<double>::infinity();
  for (const auto& t : l) impl_->earliestDue = std::min(impl_->earliestDue, t.due);
}

}  // namespace qm
