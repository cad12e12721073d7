// The mute switch survives a restart of the real program: two runs of the
// executable on one data directory, the first muting from the menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/game/test_program.h"

namespace {

namespace fs = std::filesystem;

using qmtest::program;

// Runs one headless script; returns the last state line it printed.
nlohmann::json run(const fs::path& dir, const std::string& script) {
  const fs::path file = dir / "script.qms";
  std::ofstream(file) << script;
  const std::string cmd = program().string() + " --headless --size 540x960 --data-dir " +
                          (dir / "data").string() + " --script " + file.string() + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return nullptr;
  std::string out;
  std::array<char, 65536> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  const int rc = pclose(p);
  EXPECT_EQ(rc, 0) << cmd;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  const size_t nl = out.rfind('\n');
  return nlohmann::json::parse(nl == std::string::npos ? out : out.substr(nl + 1), nullptr, false);
}

TEST(Restart, MuteSurvivesARestartOfTheProgram) {
  if (!fs::exists(program())) GTEST_SKIP() << "no program beside the tests";
  // Named by process: other test runs may share the temporary folder.
  const fs::path dir = fs::path(::testing::TempDir()) / ("menus_restart-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  // The mute button sits in the middle of the menu's bottom row.
  nlohmann::json s = run(dir, "frames 1\nwait 3900\ntap 160 455.2\nwait 300\nstate\n");
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(s["settings"]["muted"], true);
  EXPECT_EQ(s["objects"]["muted_button"]["visible"], true);

  s = run(dir, "frames 1\nwait 3900\nstate\n");
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(s["scene"], "menu");
  EXPECT_EQ(s["settings"]["muted"], true);
  EXPECT_EQ(s["objects"]["muted_button"]["visible"], true);
  EXPECT_EQ(s["objects"]["mute_button"]["visible"], false);
  EXPECT_EQ(s["events"]["sounds"], nlohmann::json::array()) << "a muted start plays no theme";
  fs::remove_all(dir);
}

}  // namespace
