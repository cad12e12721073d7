// Console lines and the run's event record. Lines go to standard error
// (unless echo is off) and are always kept in events().console.
#include "engine/log.h"

#include <unistd.h>

#include <cstdio>

namespace qm {

namespace {
// The live record that log, print and recordEvent append to; takeEvents moves it out and starts a
// fresh one.
EventRecord g_events;
std::vector<std::string> g_declared;   // lists every record holds
bool g_echo = true;
bool g_verbose = false;

// Appends the line to the console record even when nothing is echoed; `echo` and g_echo must both
// be true for it to reach stderr. An empty module adds no "module: " prefix.
void record(const std::string& module, const std::string& line, bool echo) {
  std::string text = module.empty() ? line : module + ": " + line;
  if (echo && g_echo) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
  }
  g_events.console.push_back(std::move(text));
}
}  // namespace

void log(const std::string& module, const std::string& line) { record(module, line, true); }

// Recorded every time, but shown on stderr only in verbose mode.
void print(const std::string& line) { record("", line, g_verbose); }

// Never enters the event record, unlike log and print.
void debugLine(const std::string& module, const std::string& line) {
  if (!g_verbose || !g_echo) return;
  std::fprintf(stderr, "%s: %s\n", module.c_str(), line.c_str());
  std::fflush(stderr);
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {
// One scratch file for every capture of the run (made on first use), so a
// capture costs a few calls, not a new file.
std::FILE* scratch() {
  static std::FILE* f = std::tmpfile();
  return f;
}
int g_capturing = 0;   // nested captures leave it to the outermost
}  // namespace
#endif

// Points descriptor 2 at the scratch file, so direct writes to it are caught too. The count rises
// even when a later step gives up, because the destructor lowers it unconditionally.
CaughtStderr::CaughtStderr(const char* module) : module_(module) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (g_capturing++ > 0) return;
  std::FILE* f = scratch();
  if (!f) return;
  // Text buffered before the capture must leave while descriptor 2 is still the real stderr.
  std::fflush(stderr);
  if (ftruncate(fileno(f), 0) != 0) return;
  // Truncating does not move the offset; without this, new text would start after a gap of zero
  // bytes.
  std::rewind(f);
  saved_ = dup(2);
  if (saved_ >= 0 && dup2(fileno(f), 2) < 0) {
    close(saved_);
    saved_ = -1;
  }
  if (saved_ >= 0) file_ = f;
#endif
}

CaughtStderr::~CaughtStderr() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  --g_capturing;
  if (saved_ < 0) return;
  std::fflush(stderr);
  // Restored before the replay below, or debugLine would write back into the scratch file.
  dup2(saved_, 2);
  close(saved_);
  std::fflush(file_);
  // The duplicated descriptor shares its offset with the file, so the position tells how much was
  // caught.
  if (lseek(fileno(file_), 0, SEEK_CUR) <= 0) return;   // nothing was printed: the usual case
  std::rewind(file_);
  char line[512];
  // A line longer than 511 characters is replayed in several pieces.
  while (std::fgets(line, sizeof line, file_)) {
    std::string l(line);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    if (!l.empty()) debugLine(module_, l);
  }
#endif
}

void setVerbose(bool on) { g_verbose = on; }
bool verbose() { return g_verbose; }

// An unknown name yields a shared empty list and adds no entry.
const std::vector<nlohmann::json>& EventRecord::list(const std::string& name) const {
  static const std::vector<nlohmann::json> none;
  const auto it = lists.find(name);
  return it == lists.end() ? none : it->second;
}

std::vector<std::string> EventRecord::strings(const std::string& name) const {
  std::vector<std::string> out;
  // A non-string entry becomes "", keeping indices aligned with list().
  for (const nlohmann::json& e : list(name)) out.push_back(e.is_string() ? e.get<std::string>() : "");
  return out;
}

void declareEventList(const std::string& name) {
  for (const std::string& d : g_declared)
    if (d == name) return;
  g_declared.push_back(name);
  g_events.lists.try_emplace(name);
}

void recordEvent(const std::string& name, nlohmann::json entry) {
  g_events.lists[name].push_back(std::move(entry));
}

EventRecord& events() { return g_events; }

EventRecord takeEvents() {
  // Declared lists are put back in both records, so they can be found even when empty.
  EventRecord out = std::move(g_events);
  g_events = EventRecord{};
  for (const std::string& d : g_declared) {
    g_events.lists.try_emplace(d);
    out.lists.try_emplace(d);
  }
  return out;
}

void trimEvents(std::size_t maxPerList) {
  auto trim = [&](auto& v) {
    // Drops the oldest: with 5 entries and a maximum of 3, the first 2 go.
    if (v.size() > maxPerList) v.erase(v.begin(), v.end() - static_cast<std::ptrdiff_t>(maxPerList));
  };
  for (auto& [name, entries] : g_events.lists) trim(entries);
  trim(g_events.console);
}

void setConsoleEcho(bool on) { g_echo = on; }

}  // namespace qm
