// Bad command lines and scripts given to the real program: each ends with
// one line on standard error and a non-zero status, never a hang, a huge
// line or a success that did not happen.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/test_program.h"
#include "tests/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using qmtest::program;
using qmtest::slurp;

TEST(BadInput, EachEndsWithOneLineAndAFailingStatus) {
  if (!fs::exists(program())) GTEST_SKIP() << "no program beside the tests";
  // A folder of this run's own: runs of the suite at the same time never
  // share its scripts or its captured output.
  const qm_test::TempDir tmp("qm-bad-input");
  const fs::path& dir = tmp.path();
  fs::create_directories(dir / "a-directory");
  auto script = [&dir](const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  struct Case {
    const char* what;
    std::string args;
    int rc;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a screenshot to a full device", "--script " + script("full.qms", "frames 1\nscreenshot /dev/full\n"), 2,
       "No space left on device"},
      {"a screenshot into a missing folder",
       "--script " + script("nofolder.qms", "screenshot " + (dir / "no" / "shot.png").string() + "\n"), 2,
       "could not write"},
      {"a script that is a directory", "--script " + (dir / "a-directory").string(), 2, "is a directory"},
      {"a 10 MB bad token", "--script " + script("big.qms", "wait " + std::string(10 << 20, '7') + "x\n"), 2,
       "(10485761 characters)"},
      {"a size no renderer can hold", "--size 16384x16384 --script " + script("one.qms", "state\n"), 2, "8192"},
      {"a huge bad option value",
       "--seed " + std::string(100000, '9') + "z --script " + (dir / "one.qms").string(), 2, "(100001 characters)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string cmd = "'" + program().string() + "' --headless " + c.args + " >'" + (dir / "out").string() +
                            "' 2>'" + (dir / "err").string() + "' </dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.rc);
    std::string err = slurp(dir / "err");
    // --help's hint after an option error is a second line by design.
    if (const auto hint = err.find("Try 'quillmarch --help'."); hint != std::string::npos) err.erase(hint);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err.substr(0, 300);
    EXPECT_LT(err.size(), 300u) << "the line is cut";
    EXPECT_NE(err.find(c.says), std::string::npos) << err.substr(0, 300);
  }
}

}  // namespace
