// Console output and the run's event record.
//
// `log` writes one line to the debug console (standard error) prefixed by the
// module, and keeps it in the event record so the automation `state` can show
// what happened since the last query. The game records sounds, badges and
// analytics calls the same way.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qm {

// One line on the console. `module` may be empty (the game's own print lines).
void log(const std::string& module, const std::string& line);
// The game's print: the line exactly as given, no prefix.
void print(const std::string& line);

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

}  // namespace qm
