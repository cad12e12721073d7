#include "app/options.h"

#include <charconv>

namespace app {

namespace {

bool parseInt64(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseUint64(const std::string& s, unsigned long long& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::string shown(std::string_view token) {
  constexpr std::size_t kShown = 40;
  // Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) about
  // "literal" + std::string in an optimised build.
  std::string out = "\"";
  if (token.size() <= kShown) return out.append(token).append("\"");
  return out.append(token.substr(0, kShown))
      .append("...\" (")
      .append(std::to_string(token.size()))
      .append(" characters)");
}

bool parseSize(const std::string& s, int& w, int& h) {
  auto x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  long long a = 0, b = 0;
  if (!parseInt64(s.substr(0, x), a) || !parseInt64(s.substr(x + 1), b)) return false;
  if (a < 1 || b < 1 || a > kMaxPixelSide || b > kMaxPixelSide) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

std::string usage() {
  return "Usage: quillmarch [options]\n"
         "Runs the game in a window, or headless from an automation script.\n"
         "\n"
         "  --headless           run without a window (needs --script)\n"
         "  --size WxH           device size in pixels (default 540x960, at most\n"
         "                       8192 on a side): the window's size, or the headless\n"
         "                       output; sets the content area\n"
         "  --fullscreen         fill the screen (the desktop's resolution); F11 or\n"
         "                       Alt+Enter toggles it in the window\n"
         "  --platform NAME      platform name the game sees: android, ios, linux, ...\n"
         "  --data-dir DIR       documents directory (settings.json); headless default:\n"
         "                       a fresh temporary directory removed at the end\n"
         "  --assets DIR         resource directory (default: res/ beside the program)\n"
         "  --epoch SECONDS      headless wall clock at game time 0 (default 1700000000)\n"
         "  --seed N             seed of the game's random generator (default 1)\n"
         "  --script FILE|-      run an automation script headless; - reads standard\n"
         "                       input line by line and flushes every state line\n"
         "  --record FILE        windowed: write the player's input as a replayable script\n"
         "  --autopilot          the built-in player plays from the splash screen to the\n"
         "                       completion screen and prints a table per level;\n"
         "                       headless it needs no script, in a window it is a demo\n"
         "  --levels A-B         with --autopilot: play levels A to B only (1-35)\n"
         "  --report FILE        with --autopilot: also write its figures as JSON\n"
         "  --window             with --script FILE: play the script in a window, in real\n"
         "                       time (game clock and random draws as headless)\n"
         "  --frame-stats FILE   windowed: one line per loop turn with its update, draw\n"
         "                       and present times in ms; scene changes are marked\n"
         "  --verbose            also print the game's debug lines on standard error\n"
         "  --help               show this help\n"
         "  --version            print the version\n"
         "\n"
         "Script commands (one a line, # starts a comment, content units, ms):\n"
         "  wait MS | frames N | touch began|moved|ended|cancelled X Y [ID] | tap X Y |\n"
         "  drag X1 Y1 X2 Y2 MS [ID] | key back|volumeup|volumedown|NAME down|up |\n"
         "  set KEY VALUE | goto SCENE [EFFECT MS] | state | screenshot FILE | quit\n";
}

#ifndef QM_VERSION
#define QM_VERSION "0"
#endif

std::string versionText() { return std::string("quillmarch ") + QM_VERSION + "\n"; }

bool parseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
  out = AppOptions{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string opt = args[i];
    std::string value;
    bool hasInline = false;
    if (auto eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = opt.substr(eq + 1);
      opt = opt.substr(0, eq);
      hasInline = true;
    }
    auto flag = [&](bool& target) {
      if (hasInline) {
        error = opt + " takes no value";
        return false;
      }
      target = true;
      return true;
    };
    auto takeValue = [&]() {
      if (hasInline) return true;
      if (i + 1 >= args.size()) {
        error = opt + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };

    if (opt == "--help" || opt == "-h") {
      if (!flag(out.help)) return false;
    } else if (opt == "--version") {
      if (!flag(out.version)) return false;
    } else if (opt == "--headless") {
      if (!flag(out.headless)) return false;
    } else if (opt == "--verbose") {
      if (!flag(out.verbose)) return false;
    } else if (opt == "--fullscreen") {
      if (!flag(out.fullscreen)) return false;
    } else if (opt == "--size") {
      if (!takeValue()) return false;
      if (!parseSize(value, out.run.pixelW, out.run.pixelH)) {
        error = "--size needs WxH in pixels, each 1 to " + std::to_string(kMaxPixelSide) + ", e.g. 540x960: " +
                shown(value);
        return false;
      }
      out.sizeGiven = true;
    } else if (opt == "--platform") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "--platform needs a name";
        return false;
      }
      out.run.platform = value;
    } else if (opt == "--data-dir") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "--data-dir needs a directory";
        return false;
      }
      out.run.dataDir = value;
    } else if (opt == "--assets") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "--assets needs a directory";
        return false;
      }
      out.run.assetsDir = value;
    } else if (opt == "--epoch") {
      if (!takeValue()) return false;
      long long e = 0;
      if (!parseInt64(value, e) || e < 0) {
        error = "--epoch needs whole seconds >= 0: " + shown(value);
        return false;
      }
      out.run.epoch = e;
    } else if (opt == "--seed") {
      if (!takeValue()) return false;
      unsigned long long s = 0;
      if (!parseUint64(value, s)) {
        error = "--seed needs a whole number >= 0: " + shown(value);
        return false;
      }
      out.run.seed = s;
    } else if (opt == "--script") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "--script needs a file or -";
        return false;
      }
      out.script = value;
    } else if (opt == "--window") {
      if (!flag(out.window)) return false;
    } else if (opt == "--frame-stats") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "--frame-stats needs a file";
        return false;
      }
      out.frameStats = value;
    } else if (opt == "--record") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "--record needs a file";
        return false;
      }
      out.record = value;
    } else if (opt == "--autopilot") {
      if (!flag(out.autopilot)) return false;
    } else if (opt == "--levels") {
      if (!takeValue()) return false;
      const auto dash = value.find('-');
      long long a = 0, b = 0;
      const bool ok = dash == std::string::npos
                          ? parseInt64(value, a) && (b = a, true)
                          : parseInt64(value.substr(0, dash), a) && parseInt64(value.substr(dash + 1), b);
      if (!ok || a < 1 || b > 35 || a > b) {
        error = "--levels needs A-B with 1 <= A <= B <= 35: \"" + value + "\"";
        return false;
      }
      out.firstLevel = static_cast<int>(a);
      out.lastLevel = static_cast<int>(b);
      out.levelsGiven = true;
    } else if (opt == "--report") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "--report needs a file";
        return false;
      }
      out.report = value;
    } else {
      error = "unknown option " + shown(args[i]);
      return false;
    }
  }
  if (out.help || out.version) return true;
  if (out.autopilot && !out.script.empty()) {
    error = "--autopilot plays by itself; it cannot be used with --script";
    return false;
  }
  if (!out.autopilot && (out.levelsGiven || !out.report.empty())) {
    error = std::string(out.levelsGiven ? "--levels" : "--report") + " needs --autopilot";
    return false;
  }
  if (out.autopilot && !out.record.empty()) {
    error = "--record records a player's session; it cannot be used with --autopilot";
    return false;
  }
  if (out.window && out.headless) {
    error = "--window and --headless cannot be used together";
    return false;
  }
  if (out.window && (out.script.empty() || out.script == "-")) {
    error = "--window plays a script file: give --script FILE";
    return false;
  }
  if (out.window && !out.record.empty()) {
    error = "--window plays a script; it cannot also --record";
    return false;
  }
  if (!out.script.empty() && !out.window) out.headless = true;
  if (out.headless && out.script.empty() && !out.autopilot) {
    error = "--headless needs --script FILE (or - for standard input)";
    return false;
  }
  if (out.headless && !out.record.empty()) {
    error = "--record records a windowed session; it cannot be used headless";
    return false;
  }
  if (out.headless && !out.frameStats.empty()) {
    error = "--frame-stats times the frames shown in a window; it cannot be used headless";
    return false;
  }
  if (out.headless && out.fullscreen) {
    error = "--fullscreen needs a window; it cannot be used headless";
    return false;
  }
  return true;
}

}  // namespace app
