// The engine context and the frame loop.
//
// One Engine exists per process (Engine::get()). It owns the stage, the
// subsystems and the simulated clock. Each step (1/60 s) runs, in order:
//   1. deliver queued input (touch, tap, key);
//   2. fire due timers (by due time, then creation);
//   3. advance tweens;
//   4. step physics (when started and not paused), then deliver its
//      collision-began events;
//   5. advance sprite animations;
//   6. run the enter-frame listeners (the game's tick);
//   7. advance particles;
//   then apply a pending scene change and advance the scene transition.
// The tick runs last of what moves things, so what it holds or clamps
// (positions, rotations, velocities) and the sprite entries it reads are
// what is drawn, and what it writes to a body is where the next step starts.
// Drawing is separate (Engine::draw), done by the app when a frame is shown.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/content.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/owner.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/tween.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace qm {

class Renderer;

struct EngineConfig {
  double contentW = 320, contentH = 480;
  int pixelW = 320, pixelH = 480;     // output size (window drawable or --size)
  // The portrait device screen the content area was chosen for, in pixels
  // (0: the output size). A landscape output shows it letterboxed.
  int deviceW = 0, deviceH = 0;
  bool headless = true;
  std::string platform = "linux";
  std::string documentsDir;           // required
  std::string resourceDir;            // required
  std::int64_t epoch = 1700000000;    // headless wall clock at t = 0 (seconds)
  // Windowed runs too count the wall clock as epoch + floor(now/1000)
  // (a recorded session, so that its replay sees the same seconds).
  bool simulatedWallClock = false;
  // Windowed runs keep only the latest events (nobody reads them) unless
  // this is set: a recorded session reports all of them at its end.
  bool keepEvents = false;
  std::uint64_t seed = 1;
  bool silentAudio = true;            // recording back end
  // Art density of the pictures and sheets (1, 2, 3); 0: chosen from the
  // output pixels per content unit at start-up.
  int artDensity = 0;
};

// A part of the automation state that the program on the engine adds:
// called with the state built so far (time, clock, scene, content, scene
// variables), it adds members of its own. The named objects and the events
// are added after every contributor has run, so what a contributor logs is
// in the same state's events.
using StateContributor = std::function<void(nlohmann::json& state)>;

class Engine {
 public:
  explicit Engine(const EngineConfig& cfg);
  ~Engine();
  static Engine& get();        // the live engine; aborts with a message if none
  static bool exists();

  static constexpr double kStepMs = 1000.0 / 60.0;

  // Simulated clock: ms since start, advanced by exactly kStepMs per step.
  double now() const { return nowMs_; }
  std::uint64_t stepCount() const { return steps_; }
  // Wall-clock whole seconds: real when windowed; epoch + floor(now/1000)
  // headless or with simulatedWallClock.
  std::int64_t osTime() const;

  const ContentArea& content() const { return content_; }
  // Show the content area in a new output size (window resized, fullscreen):
  // the content size and the visible box stay, only the letterbox changes.
  void resizeOutput(int pixelW, int pixelH);

  Stage& stage() { return stage_; }
  SceneManager& scenes() { return *scenes_; }
  Timers& timers() { return timers_; }
  Tweens& tweens() { return tweens_; }
  Input& input() { return input_; }
  Physics& physics() { return physics_; }
  Audio& audio() { return *audio_; }
  Particles& particles() { return particles_; }
  Files& files() { return files_; }
  Platform& platform() { return platform_; }
  Random& random() { return random_; }

  // Enter-frame listeners, run in order of registration. With an owner the
  // listener is removed when the owner is removed. Like every listener it is
  // also bound to the current Owner (engine/owner.h) and dropped when that ends.
  ListenerId addEnterFrame(std::function<void()> fn, DisplayObject* owner = nullptr);
  void removeEnterFrame(ListenerId id);

  // The application-start event (the app sends it once, before the first step).
  ListenerId addSystemListener(std::function<void(const std::string& type)> fn);
  void dispatchSystem(const std::string& type);   // "applicationStart", ...

  // Freeze the clock while the app is in the background (window minimised).
  void setSuspended(bool s);
  bool suspended() const { return suspended_; }

  void step();                      // one fixed step
  // A one-line notice drawn over every scene, near the bottom of the visible
  // box, for `ms` ms then faded out (the object is named "notice"). A new
  // notice replaces the one showing.
  void showNotice(const std::string& text, double ms = 2500);
  // Drawing: attach an SDL renderer (window or offscreen software surface).
  void attachRenderer(SDL_Renderer* r);
  Renderer* renderer() { return renderer_.get(); }
  void draw();                      // draw the current frame (no present)
  // The same in two halves (the window skips a frame that shows nothing
  // new): prepareFrame builds the frame and says whether it differs from
  // the last one drawn; submitFrame draws it.
  bool prepareFrame();
  void submitFrame();
  // Draw the current frame offscreen and save it as PNG of the output size.
  // False when it cannot be drawn or written (a full device, a directory):
  // the reason goes to `why` when given, else to the console.
  bool screenshot(const std::string& path, std::string* why = nullptr);

  // The pictures' memory in bytes (heldPictureBytes: what scenes have
  // loaded, drawn or not, the same windowed and headless) and the program's
  // heap in bytes (printMemUsage).
  std::size_t textureBytes() const;
  static std::size_t heapBytes();

  // Automation: the whole state as one JSON object (see the app's script docs).
  nlohmann::json state();
  // The same state as one line of JSON text, byte for byte state().dump(),
  // written without building the objects' tree (the script's `state`).
  std::string stateText();
  // Contributors run in order of registration, for the engine's life.
  void addStateContributor(StateContributor fn);

 private:
  EngineConfig cfg_;
  ContentArea content_;
  double nowMs_ = 0;
  std::uint64_t steps_ = 0;
  bool suspended_ = false;
  std::int64_t realEpoch_ = 0;
  Stage stage_;
  Timers timers_;
  Tweens tweens_;
  Input input_;
  Physics physics_;
  Particles particles_;
  Files files_;
  Platform platform_;
  Random random_;
  std::vector<StateContributor> stateContributors_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Renderer> renderer_;
  struct FrameListener;
  std::vector<std::unique_ptr<FrameListener>> frameListeners_;
  std::vector<std::pair<Owner, std::function<void(const std::string&)>>> systemListeners_;
  Ref<Group> notice_;
  ListenerId nextListener_ = 1;
  // Offscreen software drawing for screenshots (made on first use).
  SDL_Surface* shotSurface_ = nullptr;
  SDL_Renderer* shotRenderer_ = nullptr;
  std::unique_ptr<Renderer> shotDrawer_;
  void releaseOffscreen();
  nlohmann::json stateWithout(bool objectsPlaceholder);
  void addEvents(nlohmann::json& state);
  static void onObjectRemoved(DisplayObject* obj);
};

// Shorthands for the game.
inline Engine& engine() { return Engine::get(); }
inline double now() { return Engine::get().now(); }
inline std::int64_t os_time() { return Engine::get().osTime(); }
inline TimerId after(double ms, std::function<void()> fn, DisplayObject* owner = nullptr) {
  return Engine::get().timers().after(ms, std::move(fn), owner);
}
inline void cancelTimer(TimerId& id) {
  if (id && Engine::exists()) Engine::get().timers().cancel(id);
  id = 0;
}
inline TweenId tweenTo(DisplayObject* o, const TweenProps& p, double time, double delay = 0,
                       Easing e = Easing::Linear, std::function<void()> done = {}) {
  return Engine::get().tweens().to(o, p, time, delay, e, std::move(done));
}
inline void cancelTween(TweenId& id) {
  if (id && Engine::exists()) Engine::get().tweens().cancel(id);
  id = 0;
}

}  // namespace qm
