// Console lines and the run's event record. Lines go to standard error
// (unless echo is off) and are always kept in events().console.
#include "engine/log.h"

#include <cstdio>

namespace qm {

namespace {
EventRecord g_events;
bool g_echo = true;
}  // namespace

void log(const std::string& module, const std::string& line) {
  std::string text = module.empty() ? line : module + ": " + line;
  if (g_echo) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
  }
  g_events.console.push_back(std::move(text));
}

void print(const std::string& line) { log("", line); }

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
