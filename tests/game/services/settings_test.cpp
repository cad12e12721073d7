// The settings store: lazy load, defaults stored on first read, the whole
// file rewritten on every access, unusable files, atomic and failed writes.
#include <cmath>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/files.h"
#include "tests/game/services/fixture.h"

namespace svc_test {
namespace {

using nlohmann::json;
using settings_mgr::getSetting;
using settings_mgr::putSetting;

using SettingsTest = ServicesTest;

TEST_F(SettingsTest, FirstReadStoresTheDefaultAndWritesTheFile) {
  EXPECT_FALSE(fs::exists(settingsPath()));
  EXPECT_EQ(getSetting("level", 1), json(1));
  EXPECT_EQ(settingsFile(), json({{"level", 1}}));
}

TEST_F(SettingsTest, StoredValuesWinOverDefaults) {
  struct Case {
    const char* what;
    std::function<void()> before;
    const char* key;
    json def, expected;
  };
  const Case cases[] = {
      {"false is a value", [] { putSetting("muted", false); }, "muted", true, false},
      {"false read with default false stays false",
       [] { getSetting("muted", false); }, "muted", true, false},
      {"zero is a value", [] { putSetting("total", 0); }, "total", 7, 0},
      {"the first default wins", [] { getSetting("coins", 3); }, "coins", 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_mgr::unload_for_tests();
    fs::remove(settingsPath());
    c.before();
    EXPECT_EQ(getSetting(c.key, c.def), c.expected);
    EXPECT_EQ(settingsFile()[c.key], c.expected);
  }
}

TEST_F(SettingsTest, EveryAccessRewritesTheWholeFile) {
  putSetting("level", 4);
  putSetting("total", 120);
  // A read of a stored key rewrites the file too, with the whole table.
  fs::remove(settingsPath());
  EXPECT_EQ(getSetting("level", 1), json(4));
  EXPECT_EQ(settingsFile(), json({{"level", 4}, {"total", 120}}));
  // A change made to the file by anything else is not seen, and is overwritten.
  write_file(settingsPath(), R"({"level": 30})");
  EXPECT_EQ(getSetting("level", 1), json(4));
  EXPECT_EQ(settingsFile(), json({{"level", 4}, {"total", 120}}));
}

TEST_F(SettingsTest, LoadsLazilyOnceFromTheDocumentsDirectory) {
  write_file(settingsPath(), R"({"level": 12, "muted": true, "total": 5000})");
  // Nothing read or written before the first access.
  EXPECT_EQ(read_file(settingsPath()), R"({"level": 12, "muted": true, "total": 5000})");
  EXPECT_EQ(getSetting("level", 1), json(12));
  EXPECT_EQ(getSetting("muted", false), json(true));
  EXPECT_EQ(settings_mgr::table(), json({{"level", 12}, {"muted", true}, {"total", 5000}}));
}

TEST_F(SettingsTest, UnusableFileIsTreatedAsMissingAndKeptAside) {
  const char* bad[] = {
      "",                                  // empty
      "{\"level\": 3, \"tot",              // truncated
      "this is not json",                  // not JSON
      "[1, 2, 3]",                         // not an object
      "42",                                // not an object
      "{\"level\": \"three\"}",            // a number key holding a string
      "{\"muted\": 1}",                    // the boolean key holding a number
      "{\"level\": true}",                 // a number key holding a boolean
      "{\"coins\": null}",                 // null
      "{\"gems\": [1]}",                   // an array
      "{\"extra\": {\"a\": 1}}",           // an object member
      "{\"level\": 3}\n{\"level\": 4}",    // two objects
  };
  for (const char* text : bad) {
    SCOPED_TRACE(std::string("file: ") + text);
    settings_mgr::unload_for_tests();
    fs::remove(docs_.path() / "settings.json.bad");
    write_file(settingsPath(), text);
    qm::takeEvents();
    EXPECT_EQ(getSetting("level", 1), json(1));
    EXPECT_EQ(getSetting("muted", false), json(false));
    const auto console = qm::takeEvents().console;
    ASSERT_EQ(console.size(), 1u);
    EXPECT_NE(console[0].find("settings.json"), std::string::npos);
    EXPECT_EQ(read_file(docs_.path() / "settings.json.bad"), std::string(text));
    EXPECT_EQ(settingsFile(), json({{"level", 1}, {"muted", false}}));
  }
}

// A directory where the file should be: one line that says what is wrong
// (not "empty"), no copy of it aside, and the game runs on in memory.
TEST_F(SettingsTest, DirectoryInPlaceOfTheFileIsNamedAsSuch) {
  fs::create_directory(settingsPath());
  qm::takeEvents();
  EXPECT_EQ(getSetting("level", 1), json(1));
  putSetting("level", 4);
  EXPECT_EQ(getSetting("level", 1), json(4));
  const auto console = qm::takeEvents().console;
  ASSERT_FALSE(console.empty());
  EXPECT_NE(console[0].find("not a regular file"), std::string::npos) << console[0];
  for (const auto& l : console) EXPECT_EQ(l.find("empty"), std::string::npos) << l;
  EXPECT_FALSE(fs::exists(docs_.path() / "settings.json.bad"));
  EXPECT_TRUE(fs::is_directory(settingsPath()));
}

// A whole object with some unusable members keeps the player's progress in
// the rest; only the unusable members go back to their defaults.
TEST_F(SettingsTest, UnusableMembersAloneGoBackToTheirDefaults) {
  struct Case {
    const char* file;
    json table;             // after reading level (1), total (0) and muted (false)
    const char* named;      // in the console line
  };
  const Case cases[] = {
      {R"({"level": 20, "total": 5000, "muted": 1})",
       {{"level", 20}, {"total", 5000}, {"muted", false}}, "\"muted\""},
      {R"({"muted": true, "level": "twelve", "total": 77, "coins": null, "gems": [1]})",
       {{"level", 1}, {"total", 77}, {"muted", true}}, "\"coins\", \"gems\", \"level\""},
      {R"({"on_deck": 9, "level": 9, "total": 10, "my_own": {"a": 1}})",
       {{"on_deck", 9}, {"level", 9}, {"total", 10}, {"muted", false}}, "\"my_own\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    settings_mgr::unload_for_tests();
    fs::remove(settingsPath());
    write_file(settingsPath(), c.file);
    qm::takeEvents();
    getSetting("level", 1);
    getSetting("total", 0);
    getSetting("muted", false);
    EXPECT_EQ(settings_mgr::table(), c.table);
    EXPECT_EQ(settingsFile(), c.table);
    EXPECT_EQ(read_file(docs_.path() / "settings.json.bad"), std::string(c.file));
    const auto console = qm::takeEvents().console;
    ASSERT_EQ(console.size(), 1u);
    EXPECT_NE(console[0].find(c.named), std::string::npos) << console[0];
  }
}

// The windowed game hands its writes to a background writer. An unusable
// file must be on disk beside, as settings.json.bad, before the store can
// replace settings.json with the defaults: otherwise a crash in between
// loses the old file for good.
TEST_F(SettingsTest, UnusableFileIsKeptAsideBeforeBackgroundWritesReplaceIt) {
  const std::string old = "{\"level\": 14, \"total\": 5";   // truncated
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    settings_mgr::unload_for_tests();
    fs::remove(docs_.path() / "settings.json.bad");
    write_file(settingsPath(), old);
    {
      struct Background {   // off again (after the queue is written) whatever happens
        Background() { qm::Files::setBackgroundWrites(true); }
        ~Background() { qm::Files::setBackgroundWrites(false); }
      } background;
      EXPECT_EQ(getSetting("level", 1), json(1));
      // Read straight from the disk, not through the writer's queue.
      EXPECT_EQ(read_file(docs_.path() / "settings.json.bad"), old);
    }
    EXPECT_EQ(read_file(docs_.path() / "settings.json.bad"), old);
    EXPECT_EQ(settingsFile(), json({{"level", 1}}));
  }
}

TEST_F(SettingsTest, UsableFilesLoadWithoutComplaint) {
  const char* good[] = {
      "{}",
      "  {\"level\": 3.0, \"muted\": false}\n",
      "{\"level\": 3, \"my_own_flag\": true, \"my_own_count\": -2}",
  };
  for (const char* text : good) {
    SCOPED_TRACE(text);
    settings_mgr::unload_for_tests();
    write_file(settingsPath(), text);
    qm::takeEvents();
    getSetting("total", 0);
    EXPECT_TRUE(qm::takeEvents().console.empty());
    EXPECT_FALSE(fs::exists(docs_.path() / "settings.json.bad"));
  }
}

TEST_F(SettingsTest, TypedReadsConvertWithoutChangingWhatIsStored) {
  struct Case {
    json stored;
    int asInt;          // getInt(key, -1)
    bool asBool;        // getBool(key, true)
  };
  const Case cases[] = {
      {3, 3, true},             // an int
      {3.0, 3, true},           // a whole real reads as the int
      {7.9, 7, true},           // a real reads as its whole part
      {false, -1, false},       // a boolean is not a number
      {true, -1, true},
      {1e30, -1, true},         // beyond int range: the default
      {-4, -4, true},
  };
  // A key of the game's own that may hold either kind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    putSetting("a_value", c.stored);
    EXPECT_EQ(settings_mgr::getInt("a_value", -1), c.asInt);
    EXPECT_EQ(settings_mgr::getBool("a_value", true), c.asBool);
    EXPECT_EQ(settings_mgr::table()["a_value"], c.stored);
    EXPECT_EQ(settingsFile()["a_value"], c.stored);
  }
  EXPECT_EQ(settings_mgr::getLong("total", 12345678901LL), 12345678901LL);
  EXPECT_EQ(settingsFile()["total"], json(12345678901LL));
}

TEST_F(SettingsTest, ValuesTheLoaderWouldRefuseAreNeverStored) {
  putSetting("level", 5);
  putSetting("muted", false);
  struct Case {
    const char* key;
    nlohmann::json value;
  };
  const Case cases[] = {
      {"muted", 1},          {"level", true},        {"level", "5"},
      {"coins", nullptr},    {"my_own", "text"},     {"total", json::array({1})},
      {"gems", std::nan("")}, {"keys", HUGE_VAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + (": " + c.value.dump()));
    const json before = settings_mgr::table();
    qm::takeEvents();
    putSetting(c.key, c.value);
    EXPECT_EQ(settings_mgr::table(), before);
    EXPECT_EQ(qm::takeEvents().console.size(), 1u);
  }
  // An absent key read with a default of the wrong kind: the default comes
  // back and nothing is stored.
  EXPECT_EQ(getSetting("coins", "none"), json("none"));
  EXPECT_FALSE(settings_mgr::table().contains("coins"));
  EXPECT_EQ(settingsFile(), json({{"level", 5}, {"muted", false}}));
  // What is on disk still loads.
  settings_mgr::unload_for_tests();
  qm::takeEvents();
  EXPECT_EQ(getSetting("level", 1), json(5));
  EXPECT_TRUE(qm::takeEvents().console.empty());
}

TEST_F(SettingsTest, FailedRewriteLeavesTheOldFileAndKeepsTheTableInMemory) {
  putSetting("level", 9);
  const auto before = read_file(settingsPath());
  // The temporary file of the atomic rewrite cannot be created.
  fs::create_directory(docs_.path() / "settings.json.tmp");
  qm::takeEvents();
  putSetting("level", 10);
  putSetting("total", 99);
  EXPECT_EQ(getSetting("level", 1), json(10));
  EXPECT_EQ(getSetting("total", 0), json(99));
  EXPECT_EQ(read_file(settingsPath()), before);   // untouched, still parsable
  // Four failed writes, told once: a write that keeps failing (a full disk)
  // would otherwise put a line on the console at every access.
  const auto lines = qm::takeEvents().console;
  ASSERT_EQ(lines.size(), 1u) << "the first of the four failed writes is told";
  EXPECT_NE(lines[0].find("settings.json"), std::string::npos) << lines[0];
  // Once writing works again the whole table reaches the file.
  fs::remove(docs_.path() / "settings.json.tmp");
  getSetting("level", 1);
  EXPECT_EQ(settingsFile(), json({{"level", 10}, {"total", 99}}));
  EXPECT_FALSE(fs::exists(docs_.path() / "settings.json.tmp"));
  EXPECT_TRUE(qm::takeEvents().console.empty());
  // A failure after that is news again: told once more.
  fs::create_directory(docs_.path() / "settings.json.tmp");
  putSetting("level", 11);
  putSetting("level", 12);
  EXPECT_EQ(qm::takeEvents().console.size(), 1u);
  EXPECT_EQ(getSetting("level", 1), json(12));
  fs::remove(docs_.path() / "settings.json.tmp");
}

TEST_F(SettingsTest, MissingDocumentsDirectoryOnlyCostsTheFile) {
  const fs::path gone = docs_.path() / "no" / "such" / "dir";
  settings_mgr::set_documents_dir(gone.string());
  qm::takeEvents();
  putSetting("coins", 4);
  EXPECT_EQ(getSetting("coins", 0), json(4));
  EXPECT_EQ(settings_mgr::getInt("level", 1), 1);
  EXPECT_EQ(qm::takeEvents().console.size(), 1u) << "three failed writes, told once";
  EXPECT_FALSE(fs::exists(gone));
}

// A writer process killed with SIGKILL at random moments while it rewrites
// the file: every time, what is left on disk is a whole settings object.
TEST(SettingsKill, KilledWriterNeverLeavesAnUnparsableFile) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.json";
  std::random_device rd;
  const unsigned seed = rd();
  std::mt19937 rng(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::uniform_int_distribution<int> delayUs(0, 20000);
  qm::setConsoleEcho(false);
  int killedMidRun = 0;
  for (int round = 0; round < 60; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The writer: a table of a few dozen members, rewritten without end.
      settings_mgr::set_documents_dir(dir.str());
      for (int k = 0; k < 40; ++k) putSetting("padding_" + std::to_string(k), k * 1000003);
      for (long long i = 0;; ++i) putSetting("total", i);
    }
    usleep(static_cast<useconds_t>(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++killedMidRun;
    if (!fs::exists(file)) continue;   // killed before its first write
    const json j = json::parse(*read_file(file), nullptr, false);
    ASSERT_TRUE(j.is_object()) << "round " << round << ": " << *read_file(file);
    ASSERT_TRUE(j.contains("padding_0")) << "round " << round;
    if (j.contains("total")) {
      EXPECT_TRUE(j["total"].is_number_integer());
    }
  }
  EXPECT_GT(killedMidRun, 0);
  qm::setConsoleEcho(true);
}

}  // namespace
}  // namespace svc_test
