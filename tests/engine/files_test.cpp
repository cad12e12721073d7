// Files, the platform's share request and the random generator.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "engine/engine.h"
#include "tests/engine/core_fixture.h"
#include "tests/temp_dir.h"

using namespace qm;
using qmtest::EngineTest;
namespace fs = std::filesystem;

TEST_F(EngineTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  Engine& e = start();
  const std::string p = e.files().documentPath("settings.json");
  EXPECT_FALSE(Files::readText(p).has_value());
  ASSERT_TRUE(Files::writeTextAtomic(p, "{\"a\":1}"));
  ASSERT_TRUE(Files::writeTextAtomic(p, "{\"a\":2}"));
  EXPECT_EQ(Files::readText(p).value(), "{\"a\":2}");
  EXPECT_FALSE(fs::exists(p + ".tmp"));
  const std::string big(1 << 20, 'x');   // more than one write() call's worth
  ASSERT_TRUE(Files::writeTextAtomic(p, big));
  EXPECT_EQ(Files::readText(p).value(), big);
}

TEST_F(EngineTest, FailedAtomicWriteLeavesTheOldFileAlone) {
  Engine& e = start();
  const std::string p = e.files().documentPath("settings.json");
  ASSERT_TRUE(Files::writeTextAtomic(p, "old"));
  // The temporary's name is taken by a directory: the write cannot happen.
  fs::create_directory(p + ".tmp");
  EXPECT_FALSE(Files::writeTextAtomic(p, "new"));
  EXPECT_EQ(Files::readText(p).value(), "old");
  fs::remove(p + ".tmp");
  // A directory that does not exist.
  EXPECT_FALSE(Files::writeTextAtomic(e.files().documentPath("none/settings.json"), "x"));
}

// A write that keeps failing the same way (a full disk, a folder gone) says
// so on the console once, not at every settings access; each caller still
// sees the failure. After a write to the path succeeds, a new failure is
// told again. Inline and background writes alike.
TEST_F(EngineTest, AWriteThatKeepsFailingIsToldOnceUntilOneSucceeds) {
  Engine& e = start();
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "background writes" : "inline writes");
    const std::string dir = e.files().documentPath(background ? "gone-b" : "gone-i");
    const std::string p = dir + "/settings.json";
    Files::setBackgroundWrites(background);
    takeEvents();
    auto failTimes = [&](int n) {
      for (int i = 0; i < n; ++i) {
        if (background) {
          Files::writeTextAtomic(p, "{\"n\":" + std::to_string(i) + "}");
          EXPECT_FALSE(Files::flushWrites()) << "try " << i;
        } else {
          EXPECT_FALSE(Files::writeTextAtomic(p, "{}")) << "try " << i;
        }
      }
      return takeEvents().console;
    };
    std::vector<std::string> lines = failTimes(5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(p), std::string::npos) << lines[0];

    fs::create_directory(dir);   // the folder is back: the next write works
    ASSERT_TRUE(Files::writeTextAtomic(p, "{\"ok\":true}"));
    EXPECT_TRUE(Files::flushWrites());
    EXPECT_TRUE(takeEvents().console.empty());
    fs::remove_all(dir);         // and gone again: told again, once
    EXPECT_EQ(failTimes(3).size(), 1u);
  }
  Files::setBackgroundWrites(false);
}

// A file that is a symbolic link (the player keeps it elsewhere, say in a
// synced folder) stays a link: the write replaces what it points at, and
// leaves no temporary beside either. A link into a folder that is not there
// gives way to the file itself, so the progress is still kept. Inline and
// background writes alike.
TEST_F(EngineTest, AtomicWriteThroughASymbolicLinkKeepsTheLink) {
  Engine& e = start();
  const fs::path docs = e.files().documentPath("");
  fs::create_directories(docs / "kept" / "deep");
  struct Case {
    const char* what;
    fs::path link, target;   // target: where the text must end up
    std::vector<std::pair<fs::path, fs::path>> links;   // made before the write: link -> points to
  };
  const std::vector<Case> cases = {
      {"relative link", docs / "a.json", docs / "kept" / "a.json", {{docs / "a.json", "kept/a.json"}}},
      {"absolute link", docs / "b.json", docs / "kept" / "b.json", {{docs / "b.json", docs / "kept" / "b.json"}}},
      {"a link to a link", docs / "c.json", docs / "kept" / "deep" / "c.json",
       {{docs / "c.json", "kept/c-link.json"}, {docs / "kept" / "c-link.json", "deep/c.json"}}},
      {"a link to a file not made yet", docs / "d.json", docs / "kept" / "d.json",
       {{docs / "d.json", "kept/d.json"}}},
      {"a link into a missing folder", docs / "e.json", docs / "e.json", {{docs / "e.json", "unmounted/e.json"}}},
  };
  for (bool background : {false, true}) {
    Files::setBackgroundWrites(background);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (background ? ", background" : ", inline"));
      for (const auto& [from, to] : c.links) {
        fs::remove(from);
        fs::create_symlink(to, from);
      }
      const bool keepsLink = c.link != c.target;
      if (keepsLink) fs::remove(c.target);
      if (keepsLink && std::string(c.what) != "a link to a file not made yet") std::ofstream(c.target) << "old";
      ASSERT_TRUE(Files::writeTextAtomic(c.link.string(), "new"));
      ASSERT_TRUE(Files::flushWrites());
      EXPECT_EQ(fs::is_symlink(c.link), keepsLink);
      std::ifstream in(c.target, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
      EXPECT_FALSE(fs::exists(c.link.string() + ".tmp"));
      EXPECT_FALSE(fs::exists(c.target.string() + ".tmp"));
    }
  }
  Files::setBackgroundWrites(false);
}

// Background writes: the caller never waits for the disk, reads see the
// newest text at once, the disk ends with the newest text, and a failure
// found in the background still reaches the console and the caller.
TEST_F(EngineTest, BackgroundWritesKeepTheNewestTextAndReportFailures) {
  Engine& e = start();
  const std::string p = e.files().documentPath("settings.json");
  Files::setBackgroundWrites(true);
  for (int i = 0; i <= 200; ++i)
    ASSERT_TRUE(Files::writeTextAtomic(p, "{\"n\":" + std::to_string(i) + "}"));
  EXPECT_EQ(Files::readText(p).value(), "{\"n\":200}") << "a read sees the queued text";
  EXPECT_TRUE(Files::flushWrites());
  Files::setBackgroundWrites(false);
  EXPECT_EQ(Files::readText(p).value(), "{\"n\":200}") << "and so does the disk";
  EXPECT_FALSE(fs::exists(p + ".tmp"));

  Files::setBackgroundWrites(true);
  takeEvents();
  const std::string bad = e.files().documentPath("none/settings.json");
  Files::writeTextAtomic(bad, "x");
  EXPECT_FALSE(Files::flushWrites()) << "the failure is reported once it is known";
  const auto lines = takeEvents().console;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("none/settings.json"), std::string::npos) << lines[0];
  EXPECT_TRUE(Files::flushWrites()) << "and only once";
  Files::setBackgroundWrites(false);
  EXPECT_FALSE(Files::writeTextAtomic(bad, "x")) << "off again: the caller waits and sees the failure";
}

// A checkpoint (a screen's score) is in place on disk once waitCheckpoint
// returns, however many writes came before it; later writes do not hold it up.
TEST_F(EngineTest, CheckpointIsOnDiskWhenTheWaitReturns) {
  Engine& e = start();
  const std::string p = e.files().documentPath("settings.json");
  auto onDisk = [&] {
    std::ifstream in(p, std::ios::binary);   // the file itself, not the writer's queue
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  Files::setBackgroundWrites(true);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 40; ++i)
      ASSERT_TRUE(Files::writeTextAtomic(p, "{\"total\":" + std::to_string(round * 100 + i) + "}"));
    const std::string score = "{\"total\":" + std::to_string(round * 100 + 39) + "}";
    Files::checkpoint();
    Files::waitCheckpoint();
    EXPECT_EQ(onDisk(), score);
    Files::waitCheckpoint();   // nothing new to wait for: returns at once
    EXPECT_FALSE(fs::exists(p + ".tmp"));
  }
  Files::syncSoon();
  EXPECT_TRUE(Files::flushWrites());
  Files::setBackgroundWrites(false);
}

// A background rewrite with the text the file already holds changes no byte
// and is skipped (no new file, nothing more to flush); once anything else has
// touched the file (removed, replaced, edited), the same text is written
// again, so the file always ends with the newest text.
TEST_F(EngineTest, BackgroundRewriteOfTheSameTextIsSkippedOnlyWhileTheFileIsUntouched) {
  Engine& e = start();
  const std::string p = e.files().documentPath("settings.json");
  auto inode = [&] {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  auto onDisk = [&] {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  struct Case {
    const char* name;
    void (*touch)(const std::string& path);
    bool rewritten;
  };
  const Case cases[] = {
      {"untouched", [](const std::string&) {}, false},
      {"removed", [](const std::string& f) { fs::remove(f); }, true},
      {"edited in place", [](const std::string& f) { std::ofstream(f, std::ios::binary) << "{\"a\":99}"; }, true},
      {"replaced by a synchronous write",
       [](const std::string& f) {
         Files::setBackgroundWrites(false);
         Files::writeTextAtomic(f, "{\"a\":8}");
         Files::setBackgroundWrites(true);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files::setBackgroundWrites(true);
    ASSERT_TRUE(Files::writeTextAtomic(p, "{\"a\":0}"));   // another text first: a real write
    ASSERT_TRUE(Files::writeTextAtomic(p, "{\"a\":1}"));
    ASSERT_TRUE(Files::flushWrites());
    const ino_t before = inode();
    c.touch(p);
    const ino_t touched = inode();
    ASSERT_TRUE(Files::writeTextAtomic(p, "{\"a\":1}"));
    ASSERT_TRUE(Files::flushWrites());
    EXPECT_EQ(onDisk(), "{\"a\":1}");
    if (c.rewritten) EXPECT_NE(inode(), touched) << "written again";
    else EXPECT_EQ(inode(), before) << "left as it was";
    EXPECT_FALSE(fs::exists(p + ".tmp"));
    Files::setBackgroundWrites(false);
  }
}

TEST_F(EngineTest, ReadTextOfADirectoryOrMissingFileIsEmpty) {
  Engine& e = start();
  EXPECT_FALSE(Files::readText(e.files().documentsDir() + "/absent").has_value());
  EXPECT_FALSE(Files::exists(e.files().documentsDir()));   // a directory is not a file
  EXPECT_EQ(e.files().resourcePath("gfx/a.png"), res("gfx/a.png"));
  EXPECT_EQ(e.files().resourcePath("/abs/b.png"), "/abs/b.png");
}

TEST_F(EngineTest, CopyFileCopiesBytes) {
  start();
  const std::string a = docs("a.txt"), b = docs("b.txt");
  std::string bytes = "line\n";
  bytes.push_back('\0');
  bytes += "after nul";
  ASSERT_TRUE(Files::writeTextAtomic(a, bytes));
  ASSERT_TRUE(Files::copyFile(a, b));
  EXPECT_EQ(Files::readText(b).value(), bytes);
  EXPECT_FALSE(Files::copyFile(docs("missing"), b));
  EXPECT_EQ(Files::readText(b).value(), bytes);
}

TEST(Files, ResourceDirectoryIsFoundForTheDevelopmentBuild) {
  // Beside the test binary (build/res) or the source tree's res/: a real directory.
  const std::string dir = Files::findResourceDir(nullptr);
  EXPECT_TRUE(fs::is_directory(dir)) << dir;
}

TEST_F(EngineTest, HeadlessShareIsOnlyRecorded) {
  Engine& e = start();
  ShareRequest r;
  r.text = "hello";
  r.urls = {"https://quillmarch.example"};
  e.platform().showShare(r);
  ASSERT_EQ(e.platform().shares().size(), 1u);
  EXPECT_EQ(e.platform().shares()[0].text, "hello");
  EXPECT_TRUE(e.platform().headless());
}

TEST(Random, SameSeedSameSequenceAndRangesInclusive) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const auto x = a.next();
    EXPECT_EQ(x, b.next());
    differs |= x != c.next();
  }
  EXPECT_TRUE(differs);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = a.range(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    seen.insert(v);
    const double u = a.uniform();
    ASSERT_GE(u, 0);
    ASSERT_LT(u, 1);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(a.range(7, 7), 7);
  const int swapped = a.range(5, 1);
  EXPECT_GE(swapped, 1);
  EXPECT_LE(swapped, 5);
  a.seed(42);
  Random fresh(42);
  EXPECT_EQ(a.next(), fresh.next());
}

// The start-up check names the first essential file that is missing, not a
// file, empty or unreadable, and passes when all are there.
TEST(Files, CheckResourcesNamesTheFirstBadFile) {
  const qm_test::TempDir tmp("qm-check-resources");
  const fs::path dir = tmp.path();
  fs::create_directories(dir / "gfx" / "folder.png");
  auto put = [&](const std::string& rel, const std::string& bytes) {
    std::ofstream(dir / rel, std::ios::binary) << bytes;
  };
  put("gfx/a.png", "png");
  put("gfx/empty.png", "");
  fs::create_directories(dir / "sfx");
  put("sfx/b.mp3", "mp3");
  const std::string in = " (in " + dir.string() + ")";
  struct Case {
    std::vector<std::string> names;
    std::string want;
  };
  const Case cases[] = {
      {{"gfx/a.png", "sfx/b.mp3"}, ""},
      {{}, ""},
      {{"gfx/a.png", "gfx/none.png", "sfx/none.mp3"}, "missing asset gfx/none.png" + in},
      {{"gfx/folder.png"}, "asset is not a file: gfx/folder.png" + in},
      {{"sfx/b.mp3", "gfx/empty.png"}, "empty asset gfx/empty.png" + in},
  };
  for (const Case& c : cases) EXPECT_EQ(Files::checkResources(dir.string(), c.names), c.want);
  if (geteuid() != 0) {   // root reads any file whatever its mode
    fs::permissions(dir / "gfx/a.png", fs::perms::none);
    EXPECT_EQ(Files::checkResources(dir.string(), {"gfx/a.png"}), "unreadable asset gfx/a.png" + in);
    fs::permissions(dir / "gfx/a.png", fs::perms::owner_all);
  }
  fs::remove_all(dir);
}
