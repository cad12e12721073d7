// Scenes and the scene manager.
//
// A scene has a view group (inside Stage::scenes()) and four lifecycle
// handlers. gotoScene(next): next is created if needed (create), then
// next.show(Will) and current.hide(Will); the transition runs; then
// current.hide(Did) and next.show(Did). A change asked for during a step is
// applied at the end of that step.
//
// Lifetimes (engine/owner.h). Every scene has two nested owners, and the
// manager makes the right one current around each handler, so whatever a
// handler (or a callback of what it started) sets going — timers, tweens,
// enter-frame, touch, key, collision and system listeners, and the touch and
// tap handlers of the objects it makes — belongs to it without naming it:
//   life()   from just before create() to just after destroy(); create() and
//            destroy() run in it. Work started in create() survives hiding.
//   visit()  one time on screen, inside life(): begun just before
//            show(Will), ended when the scene starts to leave, before its
//            hide(Will). show(Will) and show(Did) run in it, and the view's
//            handlers belong to it, so nothing the scene started while shown
//            — a placement timer, a retry, a delayed scene change, a tap on
//            its buttons — can run once it has begun to hide.
//   hide(Will) and hide(Did) run in a short "leaving" owner inside life(),
//            begun with hide(Will) and ended just after hide(Did): an
//            outgoing animation may run during the transition, no longer.
// A change of scene asked for from inside a scene's lifetime is honoured only
// while that scene is the current one and the request comes from its
// current visit; otherwise it is logged and ignored. Requests from nobody's
// lifetime (the harness, start-up, global key handlers) always count.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/display.h"

namespace qm {

enum class ScenePhase { Will, Did };

enum class Effect { None, CrossFade, Fade, SlideLeft, SlideRight, SlideDown, SlideUp };
bool parseEffect(const std::string& s, Effect& out);   // "none", "crossFade", "slideLeft", ...

class Scene {
 public:
  virtual ~Scene() = default;
  virtual void create() {}
  virtual void show(ScenePhase) {}
  virtual void hide(ScenePhase) {}
  virtual void destroy() {}

  Group& view() { return *view_; }
  const std::string& name() const { return name_; }
  // The scene's lifetimes (see above). visit() reads ended while not shown.
  Owner life() const { return life_; }
  Owner visit() const { return visit_; }

 private:
  friend class SceneManager;
  Group* view_ = nullptr;   // owned by Stage::scenes()
  std::string name_;
  Owner life_, visit_, leave_;
};

class SceneManager {
 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;
  explicit SceneManager(Stage& stage);
  ~SceneManager();

  void registerScene(const std::string& name, Factory f);
  bool hasScene(const std::string& name) const;   // registered
  // Change scene (applied at the step boundary). Unknown names are logged and
  // ignored, and so is a request from a scene's lifetime that is not its
  // current visit (see above). The newest request of a step wins.
  void gotoScene(const std::string& name, Effect effect = Effect::None, double ms = 0);
  // Like gotoScene, but when `name` is the current scene it is rebuilt: it
  // hides (Will, Did) and is destroyed, then a fresh one is created and
  // shown, its view brought in by the effect over an empty stage (the old
  // view has gone). For drivers from outside the game (the automation
  // script); the game's own gotoScene to the current scene stays ignored.
  void gotoOrRebuild(const std::string& name, Effect effect = Effect::None, double ms = 0);
  // Create ahead (view built, hidden) without showing.
  void loadScene(const std::string& name);
  // Destroy and forget a scene that is not current. Safe for unknown or absent.
  void removeScene(const std::string& name);
  bool isLoaded(const std::string& name) const;
  std::string currentName() const;   // "" before the first scene
  Scene* current() const;
  Scene* find(const std::string& name) const;   // loaded scene or nullptr
  bool inTransition() const;

  // Named boolean scene variables; unset reads false.
  bool getVar(const std::string& name) const;
  void setVar(const std::string& name, bool value);
  const std::map<std::string, bool>& vars() const { return vars_; }

  void applyPending();            // frame loop, end of step
  void advance(double nowMs);     // frame loop: run the transition

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  std::map<std::string, bool> vars_;
};

}  // namespace qm
