// Loading settings.json from whatever is found there: only a file that does
// not exist is a first start; anything else that cannot be read is left
// exactly as it was while the game plays from defaults in memory; progress
// the game could never reach is brought into range and the rest kept.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "tests/game/services/fixture.h"

namespace svc_test {
namespace {

using nlohmann::json;
using settings_mgr::getSetting;
using settings_mgr::putSetting;

using SettingsLoad = ServicesTest;

const char* const kProgress = R"({"level": 12, "total": 4321, "muted": true})";

// What is at the path, down to the kind, mode and link target, to tell that
// nothing touched it.
struct Snapshot {
  bool present = false;
  ino_t inode = 0;   // a rewrite renames a new file into place
  mode_t mode = 0;
  off_t size = 0;
  std::string target;   // of a link
  std::optional<std::string> text;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const fs::path& p) {
  Snapshot s;
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return s;
  s.present = true;
  s.inode = st.st_ino;
  s.mode = st.st_mode;
  s.size = st.st_size;
  std::error_code ec;
  if (S_ISLNK(st.st_mode)) s.target = fs::read_symlink(p, ec).string();
  else if (S_ISREG(st.st_mode) && (st.st_mode & S_IRUSR) && st.st_size < (1 << 16)) s.text = read_file(p);
  return s;
}

struct Row {
  const char* what;
  std::function<bool(const fs::path&)> make;   // false: the row cannot be made here (reason on skip)
  const char* reason;                          // words the console line must hold
  const char* skipWhy;
};

TEST_F(SettingsLoad, OnlyAMissingFileIsAFirstStartEverythingElseIsLeftAsItWas) {
  const bool root = ::geteuid() == 0;
  const Row rows[] = {
      {"missing", [](const fs::path&) { return true; }, nullptr, nullptr},
      {"unreadable: no permission",
       [root](const fs::path& p) {
         write_file(p, kProgress);
         fs::permissions(p, fs::perms::none);
         return !root;
       },
       "cannot be read", "the super-user reads a file of mode 000; the read-error row stands in"},
      {"unreadable: every read fails",
       // A link to this process's memory: a regular file whose first read
       // fails (nothing is mapped at address 0), for any user.
       [](const fs::path& p) {
         fs::create_symlink("/proc/self/mem", p);
         return true;
       },
       "cannot be read", nullptr},
      {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, "not a regular file", nullptr},
      {"a link to the endless zero device",
       [](const fs::path& p) {
         fs::create_symlink("/dev/zero", p);
         return true;
       },
       "not a regular file", nullptr},
      {"a directory", [](const fs::path& p) { return fs::create_directory(p); }, "not a regular file", nullptr},
      {"oversized",
       [](const fs::path& p) {
         // Real progress, padded past the cap with white space: still valid JSON.
         write_file(p, std::string(kProgress) + std::string((1 << 20), ' '));
         return true;
       },
       "larger than", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    settings_mgr::unload_for_tests();
    std::error_code ec;
    fs::permissions(settingsPath(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ec);
    fs::remove_all(settingsPath(), ec);
    if (!r.make(settingsPath())) {
      std::cout << "[ SKIPPED ROW ] " << r.what << ": " << r.skipWhy << "\n";
      continue;
    }
    const Snapshot before = snapshot(settingsPath());
    qm::takeEvents();

    // Play reads and writes as usual, from defaults in memory.
    EXPECT_EQ(getSetting("level", 1), json(1));
    putSetting("level", 4);
    EXPECT_EQ(getSetting("level", 1), json(4));
    EXPECT_EQ(getSetting("total", 0), json(0));
    const auto console = qm::takeEvents().console;

    if (!r.reason) {   // the first start: defaults written, silently
      EXPECT_TRUE(console.empty()) << console.front();
      EXPECT_EQ(settingsFile(), json({{"level", 4}, {"total", 0}}));
      continue;
    }
    ASSERT_EQ(console.size(), 1u) << "one line, however many reads and writes followed";
    EXPECT_NE(console[0].find("settings.json"), std::string::npos) << console[0];
    EXPECT_NE(console[0].find(r.reason), std::string::npos) << console[0];
    EXPECT_EQ(snapshot(settingsPath()), before) << "the file was touched";
    EXPECT_FALSE(fs::exists(docs_.path() / "settings.json.tmp"));
    EXPECT_FALSE(fs::exists(docs_.path() / "settings.json.bad"));
  }
  std::error_code ec;
  fs::permissions(settingsPath(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ec);
}

TEST_F(SettingsLoad, ProgressOutOfReachIsBroughtIntoRangeAndTheRestKept) {
  struct Case {
    const char* stored;   // progress members as written in the file
    json loaded;          // those members once loaded
  };
  const Case cases[] = {
      {R"("level": 999)", {{"level", 36}}},
      {R"("level": -5)", {{"level", 1}}},
      {R"("level": 0)", {{"level", 1}}},
      {R"("level": 2147483648)", {{"level", 36}}},
      {R"("level": -2147483648)", {{"level", 1}}},
      {R"("level": 7.5)", {{"level", 7}}},
      {R"("on_deck": -5)", {{"on_deck", 1}}},
      {R"("on_deck": 0)", {{"on_deck", 1}}},
      {R"("on_deck": 2147483647)", {{"on_deck", 36}}},
      // The level played is never beyond the highest reached: each clamped
      // alone, these would load as level 1 with on_deck 36.
      {R"("level": -3, "on_deck": 1e9)", {{"level", 1}, {"on_deck", 1}}},
      {R"("level": 12, "on_deck": 30)", {{"level", 12}, {"on_deck", 12}}},
      {R"("level": 7.5, "on_deck": 8)", {{"level", 7}, {"on_deck", 7}}},
      {R"("total": -50)", {{"total", 0}}},
      {R"("total": 1e308)", {{"total", 9007199254740991LL}}},
      {R"("total": 18446744073709551615)", {{"total", 9007199254740991LL}}},
      {R"("total": 12.75)", {{"total", 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    settings_mgr::unload_for_tests();
    write_file(settingsPath(), std::string(R"({"coins": 3, "muted": true, "future_key": 5, )") + c.stored + "}");
    const json stored = json::parse(std::string("{") + c.stored + "}");
    qm::takeEvents();
    for (const auto& [key, value] : c.loaded.items()) EXPECT_EQ(settings_mgr::table()[key], value) << key;
    const auto console = qm::takeEvents().console;
    ASSERT_EQ(console.size(), 1u);
    for (const auto& [key, value] : c.loaded.items()) {
      if (stored[key] != value) {
        EXPECT_NE(console[0].find(key), std::string::npos) << console[0];
      }
    }
    // Everything else as it was; the next write stores the clamped values.
    EXPECT_EQ(getSetting("coins", 0), json(3));
    json want = {{"coins", 3}, {"muted", true}, {"future_key", 5}};
    want.update(c.loaded);
    EXPECT_EQ(settingsFile(), want);
    EXPECT_FALSE(fs::exists(docs_.path() / "settings.json.bad"));
  }
  // In range: loaded as it is, without a word.
  settings_mgr::unload_for_tests();
  write_file(settingsPath(), R"({"level": 36, "on_deck": 1, "total": 0})");
  qm::takeEvents();
  EXPECT_EQ(settings_mgr::table(), json({{"level", 36}, {"on_deck", 1}, {"total", 0}}));
  EXPECT_TRUE(qm::takeEvents().console.empty());
}

}  // namespace
}  // namespace svc_test
