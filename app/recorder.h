// Writes a windowed session's input as an automation script, so the session
// can be replayed headless. Input is stamped with the step count at which it
// was queued: the script runs that many steps ("frames N") before queueing
// the same event, so it is delivered at the same step as it was live.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/input.h"

namespace app {

class Recorder {
 public:
  // Opens `path` and writes the header: the replay's command line, and the
  // same size, epoch and seed as the scenario runner's #size/#epoch/#args.
  // False (and nothing recorded) when the file cannot be written.
  // `platform`, when given, is the platform name the session ran as.
  bool open(const std::string& path, int pixelW, int pixelH, std::int64_t epoch,
            std::uint64_t seed, const std::string& platform = "");
  bool isOpen() const { return out_.is_open(); }
  // Record a touch / key queued when `steps` steps had run.
  void touch(std::uint64_t steps, qm::TouchPhase p, double x, double y, int id);
  void key(std::uint64_t steps, const std::string& scriptKeyName, qm::KeyPhase p);
  // The settings the session started from, as `set` lines before any step,
  // so a replay in a fresh data directory starts from the same table.
  // Only numbers and booleans (what `set` takes) are written.
  void settings(const nlohmann::json& table);
  // Final lines: the remaining steps, the live session's own final state as
  // a comment ("# live state: {...}", when given) and a state query, whose
  // answer on replay is that same state. Closes the file.
  void close(std::uint64_t steps, const nlohmann::json* liveState = nullptr);

  // A number written so that reading it back gives the same double.
  static std::string number(double v);
  // The script's name for an engine key name ("volumeUp" -> "volumeup").
  static std::string scriptKeyName(const std::string& engineName);

 private:
  void advanceTo(std::uint64_t steps);
  std::ofstream out_;
  std::uint64_t steps_ = 0;
};

}  // namespace app
