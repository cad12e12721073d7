// Console lines and the run's event record. Lines go to standard error
// (unless echo is off) and are always kept in events().console.
#include "engine/log.h"

#include <unistd.h>

#include <cstdio>

namespace qm {

namespace {
EventRecord g_events;
bool g_echo = true;
bool g_verbose = false;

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

void print(const std::string& line) { record("", line, g_verbose); }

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

CaughtStderr::CaughtStderr(const char* module) : module_(module) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (g_capturing++ > 0) return;
  std::FILE* f = scratch();
  if (!f) return;
  std::fflush(stderr);
  if (ftruncate(fileno(f), 0) != 0) return;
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
  dup2(saved_, 2);
  close(saved_);
  std::fflush(file_);
  if (lseek(fileno(file_), 0, SEEK_CUR) <= 0) return;   // nothing was printed: the usual case
  std::rewind(file_);
  char line[512];
  while (std::fgets(line, sizeof line, file_)) {
    std::string l(line);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    if (!l.empty()) debugLine(module_, l);
  }
#endif
}

void setVerbose(bool on) { g_verbose = on; }
bool verbose() { return g_verbose; }

EventRecord& events() { return g_events; }

EventRecord takeEvents() {
  EventRecord out = std::move(g_events);
  g_events = EventRecord{};
  return out;
}

void trimEvents(std::size_t maxPerList) {
  auto trim = [&](auto& v) {
    if (v.size() > maxPerList) v.erase(v.begin(), v.end() - static_cast<std::ptrdiff_t>(maxPerList));
  };
  trim(g_events.sounds);
  trim(g_events.badges);
  trim(g_events.analytics);
  trim(g_events.console);
}

void setConsoleEcho(bool on) { g_echo = on; }

}  // namespace qm
