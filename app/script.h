// The automation script: one command a line, `#` starts a comment,
// coordinates in content units, durations in milliseconds.
//
//   wait MS                      run steps until MS more ms of game time passed
//   frames N                     run N steps
//   touch PHASE X Y [ID]         one raw touch (began|moved|ended|cancelled),
//                                delivered at the next step
//   tap X Y                      began, one step, ended, one step
//   drag X1 Y1 X2 Y2 MS [ID]     began at 1, a moved each step along the line,
//                                ended at 2 after MS
//   key NAME PHASE               back|volumeup|volumedown|other; down|up
//   set KEY VALUE                putSetting(KEY, VALUE), a JSON number or boolean
//   goto SCENE [EFFECT MS]       change scene as the scene manager would
//   state                        print the state as one line of JSON
//   screenshot FILE              draw the frame to a PNG of the pixel size
//   quit                         end the run (also at the end of the script)
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input.h"
#include "engine/scene.h"

namespace app {

class Harness;

struct Command {
  enum class Kind { None, Wait, Frames, Touch, Tap, Drag, Key, Set, Goto, State, Screenshot, Quit };
  Kind kind = Kind::None;      // None: blank or comment line
  int line = 0;                // 1-based line number in the script
  double n[5] = {0, 0, 0, 0, 0};   // numeric arguments in order
  int id = 0;                  // touch id (touch, drag)
  qm::TouchPhase touchPhase = qm::TouchPhase::Began;
  qm::KeyPhase keyPhase = qm::KeyPhase::Down;
  qm::Effect effect = qm::Effect::None;
  std::string text;            // key name, setting key, scene, file
  nlohmann::json value;        // set
};

// Parses one line. Returns false with `error` set for a malformed line.
bool parseCommand(std::string_view line, int lineNo, Command& out, std::string& error);

// The engine's name for a script key name ("volumeup" -> "volumeUp").
std::string engineKeyName(const std::string& scriptName);

// Runs script commands against a harness, printing state lines to `out`
// (each flushed at once). Errors are written as one line to `err`.
class ScriptRunner {
 public:
  ScriptRunner(Harness& h, std::ostream& out, std::ostream& err);
  // Runs one parsed command. False on a run-time failure (reported on err).
  bool run(const Command& c);
  bool finished() const { return finished_; }   // quit, or the game asked to close

 private:
  Harness& h_;
  std::ostream& out_;
  std::ostream& err_;
  bool finished_ = false;
};

// Reports a script error as one line: "script line N: message".
void reportScriptError(std::ostream& err, int line, const std::string& message);

// Whole runs. Exit codes: 0 done, 2 malformed script or failed command.
// A file is checked completely before anything runs; a stream (stdin) is
// read, run and answered line by line.
int runScriptLines(Harness& h, const std::vector<std::string>& lines, std::ostream& out,
                   std::ostream& err);
int runScriptStream(Harness& h, std::istream& in, std::ostream& out, std::ostream& err);
// Checks a whole script without running it: the first error, or "" and
// the parsed commands.
bool parseScript(const std::vector<std::string>& lines, std::vector<Command>& out, int& errLine,
                 std::string& error);

}  // namespace app
