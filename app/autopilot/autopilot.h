// The autopilot: a player built into the program that plays the whole game
// through the real scene flow, from the splash screen to the completion
// screen.
//
// It plays as a person can. What it knows comes only from the automation
// state (the JSON the script's `state` command prints: scene, flags, counts,
// settings and the named objects with their positions, sprite entries,
// visibility and on-screen bounds); what it does is only touches on the
// content area, queued exactly as the script's `touch` and `tap` commands
// queue them. It never reads or changes the game's timers, bodies or
// internal fields.
//
// Its foresight: the game is deterministic, so before each move it tries
// possible finger paths on copies of the running game (forked processes
// that play the same future from the same moment and report only what the
// state showed them), and then makes the move that got furthest safely. The
// copies keep their settings writes in memory, so the documents directory
// sees only the real run's writes.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/harness.h"

namespace app::autopilot {

struct Options {
  int first = 1, last = 35;     // levels to play, inclusive
  int jobs = 0;                 // look-ahead copies run at once; 0 = the CPUs we may use, at most 4
  int maxTriesPerScreen = 40;   // give up on the run after this many tries of one screen
  std::ostream* trace = nullptr;   // one line per decision and death, for debugging
  bool verbose = false;            // the trace also lists every plan tried
};

// One level's play: every try of its bridge and (stages 1 to 6) its cave.
struct LevelResult {
  int level = 0;
  int bridgeTries = 0, caveTries = 0;          // tries = deaths + the one that got through
  std::map<std::string, int> deaths;           // by the hazard that killed the hero
  double seconds = 0;                          // game time from the bridge's show to the next level
  int items = 0;                               // items carried out of the level's last exit
  int points = 0;                              // points the level's exit tallies added
  bool finished = false;
  // The futures its look-ahead tried on this level, and those that ended in
  // a death, by hazard: how narrow the way through is, even where the
  // autopilot itself never dies.
  int futuresTried = 0;
  std::map<std::string, int> foresightDeaths;
};

// What one exit tally showed, and whether its arithmetic held.
struct TallySeen {
  int level = 0;
  std::string scene;       // "bridge" or "cave"
  int carrying = 0, bonus = 0, points = 0, total = 0;
  bool arithmeticOk = false;   // points == carrying x bonus, total == previous total + points,
                               // carrying == the counts the heads-up display showed
};

struct Report {
  bool finished = false;            // every level asked for was played to its end
  std::string failure;              // why not, when not
  std::string endScene;             // the scene the run ended on
  nlohmann::json finalState;        // the last state the autopilot read
  std::vector<LevelResult> levels;
  std::vector<TallySeen> tallies;
  long long tallySum = 0;           // the points of every tally seen
  double gameSeconds = 0;           // game time of the whole run
  long long lookaheadFrames = 0;    // frames played by the look-ahead copies
  int forecastMisses = 0;           // moves whose outcome differed from the copies' (0: deterministic)
};

// One queued input, at the step count it was queued before (the demo window
// replays them at the same steps).
struct InputEvent {
  std::uint64_t step = 0;
  int phase = 0;   // qm::TouchPhase
  double x = 0, y = 0;
};

class Pilot {
 public:
  Pilot(Harness& h, const Options& o);
  // Plays from wherever the harness stands (a fresh run: the splash screen).
  Report run();
  // Called with every input as it is queued.
  std::function<void(const InputEvent&)> onInput;
  // Called after every step the player runs, with the step count.
  std::function<void(std::uint64_t)> onStep;

 private:
  struct Impl;
  Harness& h_;
  Options o_;
};

// The per-level table: one line per level and a total line.
void printTable(const Report& r, std::ostream& out);
// The same figures as JSON (the difficulty chart reads it).
nlohmann::json reportJson(const Report& r);

}  // namespace app::autopilot

namespace app {
struct AppOptions;
}

namespace app::autopilot {
// `quillmarch --headless --autopilot`: plays in a fresh (or the given) data
// directory, prints the table, writes --report; 0 only when it finished.
int runHeadless(const AppOptions& o);
}  // namespace app::autopilot
