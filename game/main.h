// The start-up module: display globals, the global service tables, the
// hardware-key handler and the application-start handler.
#pragma once
#include <optional>
#include <string>

namespace qm {
class Engine;
struct KeyEvent;
}

namespace game {

// Display globals, set once by start() and read-only afterwards.
inline double contentW = 320, contentH = 480;
inline double xMin = 0, yMin = 0, xMax = 320, yMax = 480;
inline std::string URL;
inline const std::string VERSION = "2.0";

// Writes the four-line memory block to the console (texture memory of the
// engine the services run on, 0 when they run on none); returns true.
bool printMemUsage();

// Runs the start-up order on `eng`: gives every service `eng`, registers
// every scene, the key handler and the application-start handler (which
// opens "splash").
void start(qm::Engine& eng);

// Gives every service (settings, sound, effects, progress, game network,
// share) the engine it runs on, and forgets their state of an earlier run in
// this process: the settings table (reloaded on next use), the theme and
// sound slots, the login flags. start() does this first; a bare engine (a
// test, a tool) calls it itself. The engine must outlive the services' use
// of it: release_services() before it goes.
void reset_services(qm::Engine& eng);
// The same forgetting, and the services run on no engine from now on (the
// settings file then lives in the documents directory set_documents_dir()
// names, or the current one; every other service must not be used).
void release_services();

// The hardware-key handler start() registers: back (key-up) on the main menu
// asks Android to close the application; returns false for the volume keys
// (the system changes the volume) and true for every other key event.
bool on_hardware_key(qm::Engine& eng, const qm::KeyEvent& e);

}  // namespace game
