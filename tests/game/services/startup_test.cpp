// Start-up: display globals, the hardware keys, the application start and
// the memory report.
#include <algorithm>
#include <regex>

#include "engine/input.h"
#include "game/config.h"
#include "game/main.h"
#include "game/util/sfx_mgr.h"
#include "tests/game/services/fixture.h"

namespace svc_test {
namespace {

using StartupTest = ServicesTest;

// A 1080 x 1920 screen is 320 units wide, so one unit is 3.375 pixels and the height is 1920 /
// 3.375 = 568.9, which becomes 569.
TEST_F(StartupTest, DisplayGlobalsComeFromTheContentArea) {
  const game::ContentSize s = game::content_area_for(1080, 1920);
  // The engine must have its content area before game::start, which fills the globals compared
  // below.
  boot({.pixelW = 1080, .pixelH = 1920, .contentW = double(s.W), .contentH = double(s.H)});
  game::start(eng());
  const qm::ContentArea& c = eng().content();
  EXPECT_EQ(game::contentW, 320);
  EXPECT_EQ(game::contentH, 569);
  EXPECT_EQ(game::xMin, c.xMin);
  EXPECT_EQ(game::yMin, c.yMin);
  EXPECT_EQ(game::xMax, c.xMax);
  EXPECT_EQ(game::yMax, c.yMax);
  EXPECT_EQ(game::VERSION, "2.0");
  EXPECT_EQ(game::URL, game::config().url);
  EXPECT_TRUE(eng().platform().multitouch());
}

TEST_F(StartupTest, ApplicationStartOpensTheSplashScreen) {
  game::start(eng());
  // game::start alone opens no scene; the splash screen waits for the applicationStart event.
  EXPECT_EQ(eng().scenes().currentName(), "");
  eng().dispatchSystem("applicationStart");
  steps(1);
  EXPECT_EQ(eng().scenes().currentName(), "splash");
  for (const char* s : {"splash", "menu", "picker", "share", "hooray", "bridge", "cave"})
    EXPECT_TRUE(eng().scenes().hasScene(s)) << s;
  // Nothing of the kind is started by suspend or resume.
  eng().dispatchSystem("applicationSuspend");
  // If either event were handled like a start, the scene could be reopened here; the splash screen
  // must simply stay current.
  eng().dispatchSystem("applicationResume");
  steps(1);
  EXPECT_EQ(eng().scenes().currentName(), "splash");
}

// The automation state shows the game's parts: the settings store as it
// stands, the screen's flags and counts (none before a scene), and the
// game's event lists even while nothing happened.
TEST_F(StartupTest, TheStateShowsTheSettingsStoreAndTheGamesEventLists) {
  game::start(eng());
  settings_mgr::putSetting("level", 9);
  const nlohmann::json s = eng().state();
  // The whole object is compared, so this also shows that start-up adds no default settings beside
  // the level.
  EXPECT_EQ(s["settings"], nlohmann::json({{"level", 9}}));
  EXPECT_EQ(settingsFile(), nlohmann::json({{"level", 9}}));
  EXPECT_EQ(s["flags"], nlohmann::json::object());
  EXPECT_TRUE(s["counts"].is_null());
  for (const char* list : {"sounds", "badges", "analytics", "console"})
    EXPECT_TRUE(s["events"][list].is_array()) << list;
}

// Back closes the app only on android, in the menu and on key up. The other keys and scenes in the
// table are reported as handled without closing, apart from the volume keys, which are left to the
// system in either spelling.
TEST_F(StartupTest, HardwareKeys) {
  struct Case {
    const char* platform;
    const char* scene;
    const char* key;
    qm::KeyPhase phase;
    // handled is the handler's return value; closes is whether the platform has been asked to quit
    // afterwards.
    bool handled, closes;
  };
  using P = qm::KeyPhase;
  const Case cases[] = {
      {"android", "menu", "back", P::Up, true, true},
      {"android", "menu", "back", P::Down, true, false},
      {"android", "picker", "back", P::Up, true, false},
      {"android", "bridge", "back", P::Up, true, false},
      {"ios", "menu", "back", P::Up, true, false},
      {"linux", "menu", "back", P::Up, true, false},
      {"android", "menu", "volumeUp", P::Down, false, false},
      {"android", "bridge", "volumeDown", P::Up, false, false},
      {"linux", "menu", "volumeup", P::Down, false, false},
      {"android", "menu", "a", P::Down, true, false},
      {"android", "menu", "menu", P::Up, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + " " + c.scene + " " + c.key);
    // Each case needs a fresh boot: the first one asks to close, and the second expects no such
    // request.
    boot({.platform = c.platform});
    game::start(eng());
    eng().scenes().gotoScene(c.scene);
    steps(1);
    // Stops the test if the scene did not open, since a case would otherwise be checked against
    // the wrong scene.
    ASSERT_EQ(eng().scenes().currentName(), c.scene);
    // Calls the handler directly; BackKeyThroughTheEngineInput takes the route through the input
    // queue.
    EXPECT_EQ(game::on_hardware_key(eng(), qm::KeyEvent{c.key, c.phase}), c.handled);
    EXPECT_EQ(eng().platform().closeRequested(), c.closes);
  }
}

TEST_F(StartupTest, BackKeyThroughTheEngineInput) {
  boot({.platform = "android"});
  game::start(eng());
  eng().scenes().gotoScene("menu");
  steps(1);
  // Queued keys are delivered during a step, so each phase gets its own step and can be checked
  // separately.
  eng().input().queueKey("back", qm::KeyPhase::Down);
  steps(1);
  EXPECT_FALSE(eng().platform().closeRequested());
  eng().input().queueKey("back", qm::KeyPhase::Up);
  steps(1);
  EXPECT_TRUE(eng().platform().closeRequested());
}

TEST_F(StartupTest, StartLoadsTheThemeWithoutPlayingIt) {
  // Start-up has to raise this to 1.0, which shows that the sounds were loaded even though none
  // was played.
  eng().audio().setMasterVolume(0.5);
  game::start(eng());
  EXPECT_DOUBLE_EQ(eng().audio().masterVolume(), 1.0);
  EXPECT_EQ(sfx::bg_sfx_channel(), -1);
  EXPECT_TRUE(qm::takeEvents().strings("sounds").empty());
  // Reading muted stores it in the settings file, so a missing file shows that no start of a sound
  // looked it up.
  EXPECT_FALSE(std::filesystem::exists(settingsPath())) << "start-up reads no setting";
}

TEST_F(StartupTest, MemoryReportIsFourLines) {
  // The divisors are mixed on purpose to match the report: 52,428,800 bytes / 1024 / 1000 gives
  // 51.2.
  const double heapBefore = static_cast<double>(qm::Engine::heapBytes()) / 1024.0 / 1000.0;
  EXPECT_TRUE(game::printMemUsage());
  const double heapAfter = static_cast<double>(qm::Engine::heapBytes()) / 1024.0 / 1000.0;
  const auto lines = qm::takeEvents().console;
  // Must hold before lines[1] and lines[2] are read below.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(System Memory Used: \d+\.\d{3} Mb)"))) << lines[1];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(Texture Memory Used: \d+\.\d{3} Mb)"))) << lines[2];
  // The figures are the engine's: heap in kilobytes / 1000, textures in bytes / 1e6.
  const double heap = std::stod(lines[1].substr(std::string("System Memory Used: ").size()));
  // Read around the call: the regexes below allocate (a lot, under a sanitizer).
  EXPECT_GE(heap, std::min(heapBefore, heapAfter) - 0.5);
  // The heap may move during the call, so the figure has to lie between the two readings, widened
  // by 0.5 on both sides.
  EXPECT_LE(heap, std::max(heapBefore, heapAfter) + 0.5);
  const double tex = std::stod(lines[2].substr(std::string("Texture Memory Used: ").size()));
  // The report prints three decimals, so rounding can shift the figure by up to half of the last
  // digit: 12.3456 printed as 12.346 is off by 0.0004.
  EXPECT_NEAR(tex, static_cast<double>(eng().textureBytes()) / 1e6, 0.0005);
}

}  // namespace
}  // namespace svc_test
