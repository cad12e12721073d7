// Scenes and the scene manager.
//
// A scene has a view group (inside Stage::scenes()) and four lifecycle
// handlers. gotoScene(next): next is created if needed (create), then
// next.show(Will) and current.hide(Will); the transition runs; then
// current.hide(Did) and next.show(Did). A change asked for during a step is
// applied at the end of that step. A scene's timers and tweens are those
// owned by its view (or by objects inside it).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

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
  // For the automation state: the screen's flags and carried counts.
  virtual nlohmann::json flags() const { return nlohmann::json::object(); }
  virtual nlohmann::json counts() const { return nullptr; }

  Group& view() { return *view_; }
  const std::string& name() const { return name_; }

 private:
  friend class SceneManager;
  Group* view_ = nullptr;   // owned by Stage::scenes()
  std::string name_;
};

class SceneManager {
 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;
  explicit SceneManager(Stage& stage);
  ~SceneManager();

  void registerScene(const std::string& name, Factory f);
  bool hasScene(const std::string& name) const;   // registered
  // Change scene (applied at the step boundary). Unknown names are logged and ignored.
  void gotoScene(const std::string& name, Effect effect = Effect::None, double ms = 0);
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
