// The windowed game: an SDL window, the real-time loop and input mapping.
#pragma once
#include "app/options.h"

namespace app {

// Runs the game in a window until it is closed. Returns the exit code.
int runWindow(const AppOptions& o, const char* argv0);

}  // namespace app
