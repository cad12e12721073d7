// The command line of the quillmarch executable.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/harness.h"

namespace app {

struct AppOptions {
  RunOptions run;            // size, platform, data dir, assets, epoch, seed
  bool headless = false;     // --headless (implied by --script)
  bool sizeGiven = false;    // --size was given (windowed: the window's size)
  bool fullscreen = false;   // --fullscreen
  std::string script;        // --script FILE, "-" = standard input
  std::string record;        // --record FILE (windowed)
  std::string frameStats;    // --frame-stats FILE (windowed): one line per shown frame
  bool window = false;       // --window: play --script FILE in a window, in real time
  bool help = false;         // --help
  bool version = false;      // --version
  bool verbose = false;      // --verbose: the game's debug lines on standard error
};

// Parses argv[1..]. False with `error` set (one line) for a bad command line.
bool parseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
// "WxH" with both sides whole numbers in 1..kMaxPixelSide.
// The largest pixel size on a side: what the software renderer can draw into
// and a phone's screen can hold (8192 x 8192 is already 256 MiB of pixels).
inline constexpr int kMaxPixelSide = 8192;
bool parseSize(const std::string& s, int& w, int& h);

// A token of the user's, in double quotes, for an error line: cut to its
// first 40 characters (saying how long it was) so a huge one stays one line.
std::string shown(std::string_view token);
// The --help text.
std::string usage();
// The --version text: the program's name and version, one line.
std::string versionText();

}  // namespace app
