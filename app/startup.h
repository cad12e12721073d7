// The start-up every front end shares: the window, the headless runner (and
// the in-process tests through it) and the web page each call launch() with
// their own options, so the order is written once: the content area for the
// output, the engine, the front end's own set-up, the game's start and the
// application-start event.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace app {

// The resource directory of a run: `asked` (--assets) when given, else the
// one found from the executable `exe` (or the source tree). With `check`,
// every essential asset must be readable. Throws std::runtime_error with the
// one line to show when there is no such directory or an asset is missing.
std::string resolveAssets(const std::string& asked, const char* exe, bool check);

struct Launch {
  // The engine's configuration. launch() sets the content area (and the
  // device size it was chosen for) from the output size; the rest is the
  // front end's.
  qm::EngineConfig engine;
  // The screen the content area is chosen for, in pixels; 0: the portrait
  // device of the output size (a landscape output shows it letterboxed).
  int deviceW = 0, deviceH = 0;
  // When the art density is chosen from the output (engine.artDensity 0),
  // at most this one (0: any).
  int maxArtDensity = 0;
  // Start the game and send applicationStart (false: a bare engine).
  bool startGame = true;
  // Called once the engine exists, before the game starts (a renderer, the
  // input mapping, a recording).
  std::function<void(qm::Engine&)> engineMade;
  // Called once the game has started, before applicationStart.
  std::function<void(qm::Engine&)> gameStarted;
};

// Runs the start-up. The engine goes into `slot` as soon as it is made, so
// that a front end tears down in its own order what it set up around it
// when a callback or the game's start throws (the exception is passed on).
qm::Engine& launch(const Launch& l, std::unique_ptr<qm::Engine>& slot);

}  // namespace app
