// A headless game run driven by code: the automation script runner and the
// in-process game tests both use it. Time passes only through wait/frames/
// tap/drag; the clock, random draws and wall clock are simulated, so the same
// inputs give the same results.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace app {

struct RunOptions {
  int pixelW = 540, pixelH = 960;     // --size
  std::string platform = "linux";     // --platform
  std::string dataDir;                // --data-dir; empty = a fresh temporary directory
  std::string assetsDir;              // --assets; empty = found beside the executable / source tree
  std::int64_t epoch = 1700000000;    // --epoch
  std::uint64_t seed = 1;             // --seed: the run's random generator
  bool startGame = true;              // run game::start() and send applicationStart
  bool checkAssets = true;            // refuse to start when an essential asset is unreadable
  int artDensity = 0;                 // 1, 2, 3: force the art variant; 0: by the output
};

class Harness {
 public:
  static constexpr double kMaxWaitMs = 24.0 * 3600 * 1000;
  explicit Harness(const RunOptions& o = {});
  ~Harness();
  qm::Engine& engine() { return *engine_; }
  const std::string& dataDir() const { return dataDir_; }

  // Time passes only here (and in tap/drag). No step runs once the game has
  // asked to close the application.
  void frames(int n);                       // run n steps
  // Run steps until ms more game time passed; at most a day (kMaxWaitMs), as
  // a drag, so no number of milliseconds runs for ever.
  void wait(double ms);
  void touch(qm::TouchPhase p, double x, double y, int id = 0);   // delivered next step
  void tap(double x, double y);             // began, one step, ended, one step
  void drag(double x1, double y1, double x2, double y2, double ms, int id = 0);
  void key(const std::string& name, qm::KeyPhase phase);
  // The game's putSetting (the settings store of the documents directory).
  void set(const std::string& key, const nlohmann::json& value);
  // Whether this harness started the game (RunOptions::startGame).
  bool gameStarted() const { return gameStarted_; }
  void gotoScene(const std::string& scene, qm::Effect e = qm::Effect::None, double ms = 0);
  nlohmann::json state();                   // the automation state (clears events)
  std::string stateText();                  // the same as one line of JSON text, state().dump()
  bool screenshot(const std::string& path, std::string* why = nullptr);
  bool closeRequested() const;

  // Called after every step (a window showing the run draws and paces there).
  void setStepHook(std::function<void()> hook) { stepHook_ = std::move(hook); }

  // Test helpers: a named object on the stage (current scene + root layer), or null.
  qm::DisplayObject* object(const std::string& name);
  // Tap the centre of a named object's on-screen bounds. False if not found.
  bool tapObject(const std::string& name);
  // The named object's automation entry (as in state()["objects"]), or null.
  nlohmann::json objectState(const std::string& name);

 private:
  void start(const RunOptions& o);
  void step();
  std::unique_ptr<qm::Engine> engine_;
  std::function<void()> stepHook_;
  std::string dataDir_;
  bool ownsDataDir_ = false;
  bool gameStarted_ = false;
};

}  // namespace app
