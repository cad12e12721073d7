// Console output and the run's event record.
//
// `log` writes a warning or error line to standard error prefixed by the
// module; `print` is the game's own debug line, written to standard error
// only when verbose (--verbose). Both keep their line in the event record
// so the automation `state` can show what happened since the last query.
// The game records sounds, badges and analytics calls the same way.
#pragma once
#include <cstdio>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qm {

// A warning or error line on the console. `module` may be empty.
void log(const std::string& module, const std::string& line);
// The game's debug line, exactly as given, no prefix: on the console only
// when verbose, always in the record.
void print(const std::string& line);
// A library's debug line (e.g. the audio driver's own messages): on the
// console only when verbose, never in the record.
void debugLine(const std::string& module, const std::string& line);

// While one lives, what libraries write straight to standard error (file
// descriptor 2) is caught; when it dies the lines are passed on as debug
// lines of `module` (shown with --verbose only). For library calls that print
// on failure, so a failure stays our own one line.
class CaughtStderr {
 public:
  explicit CaughtStderr(const char* module);
  ~CaughtStderr();
  CaughtStderr(const CaughtStderr&) = delete;
  CaughtStderr& operator=(const CaughtStderr&) = delete;

 private:
  // Unused where nothing is caught (builds for other than Linux, the web).
  [[maybe_unused]] const char* module_;
  [[maybe_unused]] std::FILE* file_ = nullptr;
  [[maybe_unused]] int saved_ = -1;
};

// What happened since the previous `takeEvents()`.
struct EventRecord {
  std::vector<std::string> sounds;       // operation names of sounds that really started
  std::vector<std::string> badges;       // ids passed to unlock_badge
  std::vector<nlohmann::json> analytics; // [category, action, detail]
  std::vector<std::string> console;      // console lines
};

EventRecord& events();          // the live record (append to its vectors)
EventRecord takeEvents();       // returns the record and clears it
// Keep at most `maxPerList` newest entries in each list (a windowed run has
// nobody taking the record, so the engine trims it every step).
void trimEvents(std::size_t maxPerList);
void setConsoleEcho(bool on);   // false: keep lines in the record only (tests)
void setVerbose(bool on);       // true: debug lines reach the console too
bool verbose();

}  // namespace qm
