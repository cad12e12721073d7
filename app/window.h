// The windowed game: an SDL window, the real-time loop and input mapping.
#pragma once
#include <string>
#include <vector>

#include "app/options.h"

struct SDL_Renderer;

namespace app {

// A renderer whose pixels are made by the CPU (SDL's software renderer, or
// OpenGL on a software rasteriser such as a virtual display's). There
// bilinear filtering costs about a third of every frame, so the window's
// pictures are sampled plainly; a real GPU filters them for free.
bool softwareRasterised(SDL_Renderer* r);

// Runs the game in a window until it is closed. Returns the exit code.
int runWindow(const AppOptions& o, const char* argv0);

// Plays a parsed script (--script FILE --window) in a window in real time:
// the game runs as headless (simulated clock, seeded draws, silent audio,
// state lines on stdout) while every step is drawn and presented as the
// windowed game does. Returns the exit code.
int runScriptWindow(const AppOptions& o, const char* argv0, const std::vector<std::string>& lines);

}  // namespace app
