// quillmarch: the game in a window, or headless from an automation script.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/assets_check.h"
#include "app/harness.h"
#include "app/options.h"
#include "app/script.h"
#include "app/window.h"
#include "engine/files.h"
#include "engine/log.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::AppOptions o;
  std::string error;
  if (!app::parseOptions(args, o, error)) {
    std::fprintf(stderr, "quillmarch: %s\nTry 'quillmarch --help'.\n", error.c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(app::usage().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::fputs(app::versionText().c_str(), stdout);
    return 0;
  }
  qm::setVerbose(o.verbose);
  app::makeAssetFailuresFatal();
  if (!o.headless && !o.window) return app::runWindow(o, argv[0]);

  std::vector<std::string> lines;
  const bool streaming = o.script == "-";
  if (!streaming) {
    std::error_code ec;
    if (std::filesystem::is_directory(o.script, ec)) {
      std::fprintf(stderr, "quillmarch: the script %s is a directory, not a file\n", o.script.c_str());
      return 2;
    }
    std::ifstream in(o.script);
    if (!in) {
      std::fprintf(stderr, "quillmarch: cannot read the script %s\n", o.script.c_str());
      return 2;
    }
    std::vector<app::Command> cmds;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    int errLine = 0;
    if (!app::parseScript(lines, cmds, errLine, error)) {   // fail before running anything
      app::reportScriptError(std::cerr, errLine, error);
      return 2;
    }
  }
  // Settings writes never wait for the disk (the writer thread's queue is
  // written and flushed before the program ends).
  qm::Files::setBackgroundWrites(true);
  if (o.window) return app::runScriptWindow(o, argv[0], lines);
  try {
    app::Harness h(o.run);
    return streaming ? app::runScriptStream(h, std::cin, std::cout, std::cerr)
                     : app::runScriptLines(h, lines, std::cout, std::cerr);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "quillmarch: %s\n", ex.what());
    return 1;
  }
}
