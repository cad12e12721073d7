// Console output and the run's event record.
//
// `log` writes a warning or error line to standard error prefixed by the
// module; `print` is the game's own debug line, written to standard error
// only when verbose (--verbose). Both keep their line in the event record
// so the automation `state` can show what happened since the last query.
// A program keeps lists of its own events in the same record (recordEvent).
#pragma once
#include <cstdio>

#include <map>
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

// What happened since the previous `takeEvents()`: the console lines and
// the program's own lists, by name, each entry one JSON value in the order
// recorded. A declared list is in every record, empty or not.
struct EventRecord {
  std::vector<std::string> console;                              // console lines
  std::map<std::string, std::vector<nlohmann::json>> lists;

  // The entries of list `name` (none when nothing was recorded in it).
  const std::vector<nlohmann::json>& list(const std::string& name) const;
  // The same for a list of strings; an entry that is not a string reads "".
  std::vector<std::string> strings(const std::string& name) const;
};

// A list every record holds from now on, so a reader sees it even while
// nothing happened (declaring it again does nothing).
void declareEventList(const std::string& name);
// Appends `entry` to the live record's list `name` (made when new).
void recordEvent(const std::string& name, nlohmann::json entry);

EventRecord& events();          // the live record
EventRecord takeEvents();       // returns the record and clears it (declared lists stay, empty)
// Keep at most `maxPerList` newest entries in each list (a windowed run has
// nobody taking the record, so the engine trims it every step).
void trimEvents(std::size_t maxPerList);
void setConsoleEcho(bool on);   // false: keep lines in the record only (tests)
void setVerbose(bool on);       // true: debug lines reach the console too
bool verbose();

}  // namespace qm
