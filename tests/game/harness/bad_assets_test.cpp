// Damaged assets stop the real program with one line naming the file and
// exit status 1: at start-up for what headers show (rubbish, a file cut
// short, a picture of the wrong size), at first use for what only decoding
// shows. A failed start leaves no temporary folder behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "app/assets_check.h"
#include "app/harness.h"

#include "tests/game/test_program.h"

namespace {

namespace fs = std::filesystem;

using qmtest::program;
using qmtest::slurp;

void spit(const fs::path& p, const std::string& bytes) {
  fs::remove(p);   // a link to the real asset: replace it, never write through it
  std::ofstream(p, std::ios::binary) << bytes;
}

// The real assets, linked file by file, in a fresh directory named by tag and
// process (other test runs may share the temporary folder).
class AssetCopy {
 public:
  explicit AssetCopy(const std::string& tag) {
    root_ = fs::path(::testing::TempDir()) / ("qm-bad-assets-" + tag + "-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(res());
    for (const auto& f : fs::recursive_directory_iterator(QM_SOURCE_RES)) {
      const fs::path rel = fs::relative(f.path(), QM_SOURCE_RES);
      if (f.is_directory()) fs::create_directories(res() / rel);
      else fs::create_symlink(f.path(), res() / rel);
    }
    fs::create_directories(root_ / "data");
  }
  ~AssetCopy() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path res() const { return root_ / "res"; }
  fs::path root() const { return root_; }

  struct Run {
    int rc = -1;
    std::string out, err;
  };
  Run run(const std::string& script) const {
    std::ofstream(root_ / "script.qms") << script;
    const std::string cmd = "'" + program().string() + "' --headless --size 540x960 --assets '" + res().string() +
                            "' --data-dir '" + (root_ / "data").string() + "' --script '" +
                            (root_ / "script.qms").string() + "' >'" + (root_ / "out").string() + "' 2>'" +
                            (root_ / "err").string() + "' </dev/null";
    Run r;
    const int status = std::system(cmd.c_str());
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(root_ / "out");
    r.err = slurp(root_ / "err");
    return r;
  }

 private:
  fs::path root_;
};

std::string rubbish(std::size_t n) {
  std::mt19937 rng(12);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

int lines(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

TEST(BadAssets, StartUpStopsOnADamagedAssetWithOneLineNamingIt) {
  if (!fs::exists(program())) GTEST_SKIP() << "no program beside the tests";
  struct Damage {
    const char* name;
    std::function<std::string(const std::string& real, const fs::path& res)> make;
  };
  const Damage damages[] = {
      {"rubbish", [](const std::string& real, const fs::path&) { return rubbish(real.size()); }},
      {"cut in half", [](const std::string& real, const fs::path&) { return real.substr(0, real.size() / 2); }},
  };
  const char* const assets[] = {"gfx/coin.png", "fx/glow.png", "share_img.png", "sprites/orge.png",
                                "sfx/coin.mp3", "sfx/theme.mp3", "inner-sanctum.regular.ttf"};
  struct Row {
    std::string asset, damage, bytes;
  };
  std::vector<Row> rows;
  for (const char* a : assets)
    for (const Damage& d : damages) {
      const std::string real = slurp(fs::path(QM_SOURCE_RES) / a);
      rows.push_back({a, d.name, d.make(real, QM_SOURCE_RES)});
    }
  // Whole pictures of the wrong size: another picture in the place of one,
  // and a sheet image that its layout does not fit.
  rows.push_back({"gfx/coin.png", "a picture of another size", slurp(fs::path(QM_SOURCE_RES) / "gfx/lock.png")});
  rows.push_back({"sprites/orge.png", "a sheet of the wrong size", slurp(fs::path(QM_SOURCE_RES) / "sprites/coin.png")});

  AssetCopy copy("startup");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.asset + ": " + r.damage);
    const fs::path target = copy.res() / r.asset;
    spit(target, r.bytes);
    const AssetCopy::Run run = copy.run("state\n");
    fs::remove(target);
    fs::create_symlink(fs::path(QM_SOURCE_RES) / r.asset, target);
    EXPECT_EQ(run.rc, 1);
    EXPECT_TRUE(run.out.empty()) << "the game ran: " << run.out.substr(0, 200);
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_EQ(run.err.rfind("quillmarch: damaged asset " + r.asset + " (in ", 0), 0u) << run.err;
  }
  // And the whole set starts.
  const AssetCopy::Run ok = copy.run("state\n");
  EXPECT_EQ(ok.rc, 0) << ok.err;
}

// A picture whose header and chunks are whole but whose pixels do not decode
// passes the start-up check; it stops the game when it is first drawn.
TEST(BadAssets, APictureThatFailsToDecodeStopsTheGameWhenFirstDrawn) {
  if (!fs::exists(program())) GTEST_SKIP() << "no program beside the tests";
  AssetCopy copy("first-use");
  const char* asset = "gfx/archer_for_splash.png";   // on the splash screen
  std::string bytes = slurp(fs::path(QM_SOURCE_RES) / asset);
  const std::size_t idat = bytes.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  for (std::size_t i = idat + 8; i < idat + 40 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(~bytes[i]);
  spit(copy.res() / asset, bytes);
  const AssetCopy::Run run = copy.run("frames 2\nstate\nscreenshot shot.png\nstate\n");
  EXPECT_EQ(run.rc, 1);
  EXPECT_EQ(lines(run.out), 1) << "the game ran until the picture was first drawn";
  EXPECT_EQ(lines(run.err), 1) << run.err;
  EXPECT_EQ(run.err.rfind(std::string("quillmarch: damaged asset ") + asset + " (in ", 0), 0u) << run.err;
}

// A start refused for any reason leaves no temporary data folder behind.
TEST(BadAssets, AFailedStartLeavesNoTemporaryFolder) {
  // Named by process: other test runs may share the temporary folder.
  const fs::path tmp = fs::path(::testing::TempDir()) / ("qm-own-tmp-" + std::to_string(getpid()));
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  app::RunOptions o;
  o.assetsDir = (tmp / "no-such-assets").string();
  EXPECT_THROW(app::Harness h(o), std::runtime_error);
  if (old) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
  fs::remove_all(tmp);
}

}  // namespace
