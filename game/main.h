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

// Writes the four-line memory block to the console; returns true.
bool printMemUsage();

// Runs the start-up order on `eng`: registers every scene, the key handler
// and the application-start handler (which opens "splash").
void start(qm::Engine& eng);

// Forget the service state of an earlier run in this process: the settings
// table (reloaded on next use), the theme and sound slots, the login flags.
// start() does this first; tests with a bare engine call it themselves.
void reset_services();

// The hardware-key handler start() registers: back (key-up) on the main menu
// asks Android to close the application; returns false for the volume keys
// (the system changes the volume) and true for every other key event.
bool on_hardware_key(qm::Engine& eng, const qm::KeyEvent& e);

}  // namespace game
