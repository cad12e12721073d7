// The start-up module: display globals, the global service tables, the
// hardware-key handler and the application-start handler.
#pragma once
#include <optional>
#include <string>

namespace game {

// Display globals, set once by start() and read-only afterwards.
inline double _W = 320, _H = 480;
inline double xMin = 0, yMin = 0, xMax = 320, yMax = 480;
inline std::string URL;
inline const std::string VERSION = "2.0";

// Writes the four-line memory block to the console; returns true.
bool printMemUsage();

// Runs the start-up order: needs a live qm::Engine. Registers every scene,
// the key handler and the application-start handler (which opens "splash").
void start();

}  // namespace game
