// Input queue and dispatch: focus, hit-testing front to back, screen-wide
// listeners, tap detection and keys.
#include "engine/input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/engine.h"

namespace qm {

const char* toString(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
  }
  return "?";
}

bool parseTouchPhase(const std::string& s, TouchPhase& out) {
  static const std::pair<const char*, TouchPhase> names[] = {
      {"began", TouchPhase::Began}, {"moved", TouchPhase::Moved},
      {"ended", TouchPhase::Ended}, {"cancelled", TouchPhase::Cancelled}};
  for (const auto& [n, p] : names)
    if (s == n) {
      out = p;
      return true;
    }
  return false;
}

namespace {
constexpr double kTapDistance = 30;   // content units
constexpr double kTapTime = 500;      // ms
}  // namespace

struct Input::Impl {
  struct Queued {
    bool isKey = false;
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;
    int id = 0;
    std::string key;
    KeyPhase keyPhase = KeyPhase::Down;
  };
  struct Down {
    double x, y, t;
    std::vector<std::uint64_t> tapTargets;   // objects with onTap under the start point
  };
  std::vector<Queued> queue;
  // The storage of the queue delivered last, kept for the next delivery:
  // the two swap, so queueing allocates only when more waits than before.
  std::vector<Queued> spare;
  std::map<int, std::uint64_t> focus;
  std::map<int, Down> down;
  // Screen-wide listeners: id, the owner current when added, the function
  // (cleared on removal, erased after delivery).
  template <class Ev>
  struct Listener {
    ListenerId id;
    Owner owner;
    std::function<bool(const Ev&)> fn;
    bool live() const { return fn && ownerAlive(owner); }
  };
  std::vector<Listener<TouchEvent>> touchListeners;
  std::vector<Listener<KeyEvent>> keyListeners;
  // A listener stops being live only when it is removed or its owner ends:
  // the lists are swept after a delivery only when one was added or removed
  // (`sweep`) or an owner has ended since the last sweep.
  bool sweep = false;
  std::uint64_t endsSwept = 0;
  ListenerId nextId = 1;
  double fallbackNow = 0;
  bool hasArea = false;
  double ax1 = 0, ay1 = 0, ax2 = 0, ay2 = 0;
  std::set<int> outside;   // touches that began outside the area

  void touch(Stage& stage, const Queued& q, double now);
  void key(const Queued& q);
};

Input::Input() : impl_(std::make_unique<Impl>()) {}
Input::~Input() = default;

void Input::queueTouch(TouchPhase phase, double x, double y, int id) {
  Impl::Queued q;
  q.phase = phase;
  q.x = x;
  q.y = y;
  q.id = id;
  impl_->queue.push_back(q);
}

void Input::queueKey(const std::string& keyName, KeyPhase phase) {
  Impl::Queued q;
  q.isKey = true;
  q.key = keyName;
  q.keyPhase = phase;
  impl_->queue.push_back(q);
}

void Input::setFocus(DisplayObject* obj, int id) {
  if (obj) impl_->focus[id] = obj->id();
  else impl_->focus.erase(id);
}

DisplayObject* Input::focus(int id) const {
  auto it = impl_->focus.find(id);
  if (it == impl_->focus.end()) return nullptr;
  DisplayObject* o = findObject(it->second);
  if (!o) impl_->focus.erase(it);
  return o;
}

void Input::releaseFocusOf(std::uint64_t objectId) {
  for (auto it = impl_->focus.begin(); it != impl_->focus.end();) {
    if (it->second == objectId) it = impl_->focus.erase(it);
    else ++it;
  }
}

ListenerId Input::addTouchListener(std::function<bool(const TouchEvent&)> fn) {
  const ListenerId id = impl_->nextId++;
  impl_->touchListeners.push_back({id, currentOwner(), std::move(fn)});
  impl_->sweep = true;
  return id;
}

void Input::removeTouchListener(ListenerId id) {
  for (auto& l : impl_->touchListeners)
    if (l.id == id) l.fn = nullptr;
  impl_->sweep = true;
}

ListenerId Input::addKeyListener(std::function<bool(const KeyEvent&)> fn) {
  const ListenerId id = impl_->nextId++;
  impl_->keyListeners.push_back({id, currentOwner(), std::move(fn)});
  impl_->sweep = true;
  return id;
}

void Input::removeKeyListener(ListenerId id) {
  for (auto& l : impl_->keyListeners)
    if (l.id == id) l.fn = nullptr;
  impl_->sweep = true;
}

std::size_t Input::pending() const { return impl_->queue.size(); }

void Input::setTouchArea(double x1, double y1, double x2, double y2) {
  impl_->hasArea = true;
  impl_->ax1 = x1;
  impl_->ay1 = y1;
  impl_->ax2 = x2;
  impl_->ay2 = y2;
}

void Input::deliver(Stage& stage) {
  const double now = Engine::exists() ? Engine::get().now() : (impl_->fallbackNow += Engine::kStepMs);
  // Events queued by listeners wait for the next step: they go to the
  // spare storage, swapped in as the queue.
  if (!impl_->queue.empty()) {
    std::vector<Impl::Queued> q = std::move(impl_->spare);
    q.clear();
    q.swap(impl_->queue);
    for (const auto& e : q) {
      if (e.isKey) impl_->key(e);
      else impl_->touch(stage, e, now);
    }
    q.clear();
    impl_->spare = std::move(q);
  }
  if (!impl_->sweep && impl_->endsSwept == detail::g_owners.ends) return;
  auto prune = [](auto& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& l) { return !l.live(); }), v.end());
  };
  prune(impl_->touchListeners);
  prune(impl_->keyListeners);
  impl_->sweep = false;
  impl_->endsSwept = detail::g_owners.ends;
}

void Input::Impl::touch(Stage& stage, const Queued& q, double now) {
  if (q.phase == TouchPhase::Began) {
    const bool in = !hasArea || (q.x >= ax1 && q.x <= ax2 && q.y >= ay1 && q.y <= ay2);
    if (!in) {
      outside.insert(q.id);
      return;
    }
    outside.erase(q.id);
  } else if (outside.count(q.id)) {
    if (q.phase == TouchPhase::Ended || q.phase == TouchPhase::Cancelled) outside.erase(q.id);
    return;
  }
  TouchEvent ev;
  ev.phase = q.phase;
  ev.id = q.id;
  ev.x = q.x;
  ev.y = q.y;
  if (q.phase == TouchPhase::Began) {
    focus.erase(q.id);   // a new press of this finger: no focus carries over
    Down d{q.x, q.y, now, {}};
    for (DisplayObject* o : stage.hitTest(q.x, q.y))
      if (o->onTap) d.tapTargets.push_back(o->id());
    down[q.id] = std::move(d);
  }
  auto dn = down.find(q.id);
  ev.xStart = dn != down.end() ? dn->second.x : q.x;
  ev.yStart = dn != down.end() ? dn->second.y : q.y;

  bool handled = false;
  auto fit = focus.find(q.id);
  DisplayObject* f = fit != focus.end() ? findObject(fit->second) : nullptr;
  if (fit != focus.end() && !f) focus.erase(fit);
  Owner scope;
  if (f && !handlerOwner(*f, scope)) {
    focus.erase(q.id);   // its lifetime is over: the focus goes with it
    f = nullptr;
  }
  if (f) {
    // The focused object gets the event whether or not it is under the point.
    ev.target = f;
    if (f->onTouch) {
      auto fn = f->onTouch;   // the listener may remove its own object
      OwnerScope in(scope);
      fn(ev);
    }
    handled = true;
  } else {
    std::vector<std::uint64_t> ids;
    for (DisplayObject* o : stage.hitTest(q.x, q.y))
      if (o->onTouch) ids.push_back(o->id());
    for (auto id : ids) {
      DisplayObject* o = findObject(id);
      if (!o || !o->onTouch || !handlerOwner(*o, scope)) continue;
      ev.target = o;
      auto fn = o->onTouch;
      OwnerScope in(scope);
      if (fn(ev)) {
        handled = true;
        break;
      }
    }
    if (!handled) {
      ev.target = nullptr;
      const std::size_t n = touchListeners.size();
      for (std::size_t i = n; i-- > 0;) {
        if (!touchListeners[i].live()) continue;
        auto fn = touchListeners[i].fn;
        OwnerScope in(touchListeners[i].owner);
        if (fn(ev)) break;
      }
    }
  }

  if (q.phase == TouchPhase::Ended || q.phase == TouchPhase::Cancelled) {
    focus.erase(q.id);   // the touch is over; its focus ends with it
    auto it = down.find(q.id);
    if (it != down.end()) {
      Down d = std::move(it->second);
      down.erase(it);
      const bool close = std::hypot(q.x - d.x, q.y - d.y) <= kTapDistance && now - d.t <= kTapTime;
      if (q.phase == TouchPhase::Ended && close && !d.tapTargets.empty()) {
        TapEvent tap;
        tap.x = q.x;
        tap.y = q.y;
        std::vector<std::uint64_t> ids;
        for (DisplayObject* o : stage.hitTest(q.x, q.y))
          if (o->onTap) ids.push_back(o->id());
        for (auto id : ids) {
          if (std::find(d.tapTargets.begin(), d.tapTargets.end(), id) == d.tapTargets.end()) continue;
          DisplayObject* o = findObject(id);   // an earlier listener may have removed it
          if (!o || !o->onTap || !handlerOwner(*o, scope)) continue;
          tap.target = o;
          auto fn = o->onTap;
          OwnerScope in(scope);
          if (fn(tap)) break;
        }
      }
    }
  }
}

void Input::Impl::key(const Queued& q) {
  KeyEvent ev;
  ev.keyName = q.key;
  ev.phase = q.keyPhase;
  bool handled = false;
  const std::size_t n = keyListeners.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!keyListeners[i].live()) continue;
    auto fn = keyListeners[i].fn;
    OwnerScope in(keyListeners[i].owner);
    if (fn(ev)) {
      handled = true;
      break;
    }
  }
  // Desktop default for an unhandled volume key: change the master volume.
  if (!handled && ev.phase == KeyPhase::Down && Engine::exists() &&
      (ev.keyName == "volumeUp" || ev.keyName == "volumeDown")) {
    Audio& a = Engine::get().audio();
    const double v = a.masterVolume() + (ev.keyName == "volumeUp" ? 0.1 : -0.1);
    a.setMasterVolume(std::clamp(v, 0.0, 1.0));
  }
}

}  // namespace qm
