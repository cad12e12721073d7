// The scene manager: registration, lazy creation, the lifecycle order and
// the transition effects. Scene changes are applied at the step boundary.
#include "engine/scene.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace qm {

bool parseEffect(const std::string& s, Effect& out) {
  static const std::pair<const char*, Effect> names[] = {
      {"none", Effect::None},           {"crossFade", Effect::CrossFade},
      {"fade", Effect::Fade},           {"slideLeft", Effect::SlideLeft},
      {"slideRight", Effect::SlideRight}, {"slideDown", Effect::SlideDown},
      {"slideUp", Effect::SlideUp}};
  for (const auto& [n, e] : names)
    if (s == n) {
      out = e;
      return true;
    }
  return false;
}

struct SceneManager::Impl {
  Stage& stage;
  std::map<std::string, Factory> factories;
  std::map<std::string, std::unique_ptr<Scene>> loaded;
  std::string current;
  struct Pending {
    std::string name;
    Effect effect;
    double ms;
    bool rebuild = false;   // the current scene, if it is `name`, is built afresh
  };
  std::optional<Pending> pending;
  struct Transition {
    std::string from, to;
    Effect effect;
    double ms, start;
  };
  std::optional<Transition> tr;
  std::vector<std::string> removeAfterTransition;
  // Removals asked for while a lifecycle handler runs wait until it returns,
  // so no scene is destroyed under its own running handler.
  int dispatching = 0;
  std::vector<std::string> removeAfterHandler;

  explicit Impl(Stage& s) : stage(s) {}

  template <class F>
  void dispatch(F&& f) {
    ++dispatching;
    f();
    if (--dispatching == 0 && !removeAfterHandler.empty()) {
      auto names = std::move(removeAfterHandler);
      removeAfterHandler.clear();
      for (const auto& n : names) remove(n);
    }
  }

  void remove(const std::string& name) {
    if (!find(name)) return;
    if (dispatching > 0) {   // judged when the handler has returned
      removeAfterHandler.push_back(name);
      return;
    }
    if (name == current) {
      log("scene", "the current scene " + name + " cannot be removed");
      return;
    }
    if (tr && tr->from == name) {
      // Still on its way out: remove it once the transition has ended.
      removeAfterTransition.push_back(name);
      return;
    }
    destroy(name);
  }

  Scene* find(const std::string& n) const {
    auto it = loaded.find(n);
    return it == loaded.end() ? nullptr : it->second.get();
  }

  Scene* ensure(const std::string& n) {
    if (Scene* s = find(n)) return s;
    auto f = factories.find(n);
    if (f == factories.end()) return nullptr;
    std::unique_ptr<Scene> sc = f->second ? f->second() : nullptr;
    if (!sc) {
      log("scene", "the factory of " + n + " made no scene");
      return nullptr;
    }
    textureCacheNextScene();   // what neither this scene nor the one expected next uses goes
    Scene* raw = sc.get();
    raw->name_ = n;
    raw->life_ = beginOwner();
    raw->view_ = stage.scenes().make<Group>();
    raw->view_->name = "";
    raw->view_->isVisible = false;
    raw->view_->owner = raw->life_;
    loaded[n] = std::move(sc);
    dispatch([&] {
      OwnerScope in(raw->life_);
      raw->create();
    });
    return raw;
  }

  static void resetView(Group& v) {
    v.x = 0;
    v.y = 0;
    v.alpha = 1;
  }

  // Place both views for transition progress k in [0, 1].
  void place(double k) {
    Scene* from = find(tr->from);
    Scene* to = find(tr->to);
    const double W = Engine::exists() ? Engine::get().content().W : 320;
    const double H = Engine::exists() ? Engine::get().content().H : 480;
    Group* fv = from ? &from->view() : nullptr;
    Group* tv = to ? &to->view() : nullptr;
    switch (tr->effect) {
      case Effect::None: break;
      case Effect::CrossFade:
        if (fv) fv->alpha = 1 - k;
        if (tv) tv->alpha = k;
        break;
      case Effect::Fade:
        if (fv) fv->alpha = k < 0.5 ? 1 - 2 * k : 0;
        if (tv) tv->alpha = k < 0.5 ? 0 : 2 * k - 1;
        break;
      case Effect::SlideLeft:
        if (fv) fv->x = -W * k;
        if (tv) tv->x = W * (1 - k);
        break;
      case Effect::SlideRight:
        if (fv) fv->x = W * k;
        if (tv) tv->x = -W * (1 - k);
        break;
      case Effect::SlideDown:
        if (fv) fv->y = H * k;
        if (tv) tv->y = -H * (1 - k);
        break;
      case Effect::SlideUp:
        if (fv) fv->y = -H * k;
        if (tv) tv->y = H * (1 - k);
        break;
    }
  }

  void finishTransition() {
    if (!tr) return;
    Transition t = *tr;
    tr.reset();
    Scene* from = find(t.from);
    Scene* to = find(t.to);
    if (from) {
      from->view().isVisible = false;
      resetView(from->view());
    }
    if (to) resetView(to->view());
    dispatch([&] {
      if (from) {
        {
          OwnerScope in(from->leave_);
          from->hide(ScenePhase::Did);
        }
        endOwner(from->leave_);
      }
      if (to && current == t.to) {
        OwnerScope in(to->visit_);
        to->show(ScenePhase::Did);
      }
    });
    auto removals = std::move(removeAfterTransition);
    removeAfterTransition.clear();
    for (const auto& n : removals) remove(n);
  }

  void destroy(const std::string& n) {
    auto it = loaded.find(n);
    if (it == loaded.end()) return;
    std::unique_ptr<Scene> sc = std::move(it->second);
    loaded.erase(it);
    dispatch([&] {
      OwnerScope in(sc->life_);
      sc->destroy();
    });
    endOwner(sc->life_);   // and with it every visit
    if (sc->view_) sc->view_->removeSelf();   // cancels what the view's objects own
    sc->view_ = nullptr;
  }

  // The current scene leaves with no scene after it: its visit ends, it
  // hides (Will, then Did, its view hidden between) and is destroyed.
  // Afterwards there is no current scene.
  void leaveAndDestroyCurrent() {
    Scene* s = find(current);
    if (!s) return;
    endOwner(s->visit_);
    s->leave_ = beginOwner(s->life_);
    {
      OwnerScope in(s->leave_);
      s->hide(ScenePhase::Will);
    }
    s->view().isVisible = false;
    resetView(s->view());
    {
      OwnerScope in(s->leave_);
      s->hide(ScenePhase::Did);
    }
    endOwner(s->leave_);
    const std::string name = current;
    current.clear();
    destroy(name);
  }

  // May a change of scene asked for now go ahead? Not when it comes from a
  // scene's lifetime other than the current scene's current visit.
  bool mayChange(const std::string& target) const {
    const Owner asking = currentOwner();
    if (!asking) return true;
    for (const auto& [n, s] : loaded) {
      if (!ownerWithin(asking, s->life_)) continue;
      if (n == current && ownerWithin(asking, s->visit_)) return true;
      log("scene", n + " asked for " + target + " after it was left; ignored");
      return false;
    }
    return true;
  }
};

SceneManager::SceneManager(Stage& stage) : impl_(std::make_unique<Impl>(stage)) {}

SceneManager::~SceneManager() {
  // Destroy every scene while the engine is still whole.
  std::vector<std::string> names;
  for (auto& [n, s] : impl_->loaded) names.push_back(n);
  for (const auto& n : names) impl_->destroy(n);
}

void SceneManager::registerScene(const std::string& name, Factory f) { impl_->factories[name] = std::move(f); }

bool SceneManager::hasScene(const std::string& name) const { return impl_->factories.count(name) > 0; }

void SceneManager::gotoScene(const std::string& name, Effect effect, double ms) {
  if (!hasScene(name)) {
    log("scene", "no scene named " + name);
    return;
  }
  if (!impl_->mayChange(name)) return;
  impl_->pending = Impl::Pending{name, effect, ms, false};
  // What the screen being left wrote (its score, say) goes to disk now,
  // without waiting for the coalescing gap.
  Files::syncSoon();
}

void SceneManager::gotoOrRebuild(const std::string& name, Effect effect, double ms) {
  gotoScene(name, effect, ms);
  if (impl_->pending && impl_->pending->name == name) impl_->pending->rebuild = true;
}

void SceneManager::loadScene(const std::string& name) {
  if (!hasScene(name)) {
    log("scene", "no scene named " + name);
    return;
  }
  const bool built = !impl_->find(name);
  impl_->ensure(name);
  // Built ahead of its change: its pictures can be made ready before it shows.
  if (built && impl_->find(name)) textureCacheSceneBuilt();
}

void SceneManager::removeScene(const std::string& name) { impl_->remove(name); }

bool SceneManager::isLoaded(const std::string& name) const { return impl_->find(name) != nullptr; }
std::string SceneManager::currentName() const { return impl_->current; }
Scene* SceneManager::current() const { return impl_->find(impl_->current); }
Scene* SceneManager::find(const std::string& name) const { return impl_->find(name); }
bool SceneManager::inTransition() const { return impl_->tr.has_value(); }

bool SceneManager::getVar(const std::string& name) const {
  auto it = vars_.find(name);
  return it != vars_.end() && it->second;
}
void SceneManager::setVar(const std::string& name, bool value) { vars_[name] = value; }

void SceneManager::applyPending() {
  if (!impl_->pending) return;
  Impl::Pending p = *impl_->pending;
  impl_->pending.reset();
  // One dispatch around the whole change: a removal asked for by any handler
  // (the next scene's create discarding the previous one, say) is applied
  // once the current scene has changed, so it is not refused as current.
  impl_->dispatch([&] {
    impl_->finishTransition();   // a change during a transition ends it first
    if (p.name == impl_->current) {
      if (!p.rebuild) return;
      impl_->leaveAndDestroyCurrent();
    }
    // A score the screen being left stored is on disk before the next
    // screen starts, so neither a kill nor a power cut loses it. (It was
    // flushed when it was stored, seconds ago; this hardly ever waits.)
    Files::waitCheckpoint();
    Scene* next = impl_->ensure(p.name);
    if (!next) return;
    Scene* prev = impl_->find(impl_->current);
    const std::string prevName = impl_->current;
    impl_->current = p.name;
    // The previous visit is over: what it started stops here. Its view keeps
    // the ended visit, so taps on the outgoing scene reach nothing.
    if (prev) {
      endOwner(prev->visit_);
      prev->leave_ = beginOwner(prev->life_);
    }
    next->visit_ = beginOwner(next->life_);
    next->view().owner = next->visit_;
    next->view().isVisible = true;
    next->view().toFront();
    Impl::resetView(next->view());
    impl_->tr = Impl::Transition{prevName, p.name, p.effect, p.ms,
                                 Engine::exists() ? Engine::get().now() : 0};
    if (p.effect != Effect::None && p.ms > 0) impl_->place(0);
    {
      OwnerScope in(next->visit_);
      next->show(ScenePhase::Will);
    }
    if (prev) {
      OwnerScope in(prev->leave_);
      prev->hide(ScenePhase::Will);
    }
    if (p.effect == Effect::None || p.ms <= 0) impl_->finishTransition();
  });
}

void SceneManager::advance(double nowMs) {
  if (!impl_->tr) return;
  const double k = (nowMs - impl_->tr->start) / impl_->tr->ms;
  if (k >= 1.0 - 1e-9) impl_->finishTransition();
  else impl_->place(std::max(0.0, k));
}

}  // namespace qm
