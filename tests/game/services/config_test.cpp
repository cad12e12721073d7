// The content-area rule and the configuration file.
#include "game/config.h"
#include "tests/game/services/fixture.h"

namespace svc_test {
namespace {

TEST(ContentArea, FollowsTheDeviceAspectRatio) {
  struct Case {
    int pw, ph, W, H;
  };
  const Case cases[] = {
      {320, 480, 320, 480},    // exactly 1.5
      {640, 960, 320, 480},    // exactly 1.5
      {1080, 1620, 320, 480},  // exactly 1.5
      {2, 3, 320, 480},        // exactly 1.5
      {1080, 1920, 320, 569},  // 16:9
      {540, 960, 320, 569},
      {1080, 2160, 320, 640},  // 2:1
      {1170, 2532, 320, 693},  // 19.5:9
      {768, 1024, 360, 480},   // 4:3
      {1536, 2048, 360, 480},
      {800, 1280, 320, 512},   // 16:10
      {1000, 1000, 480, 480},  // square
      {1001, 1500, 321, 480},  // just below 1.5: width rounds up
      {1000, 1501, 320, 481},  // just above 1.5: height rounds up
      {1920, 1080, 854, 480},  // landscape output
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph));
    const game::ContentSize s = game::content_area_for(c.pw, c.ph);
    EXPECT_EQ(s.W, c.W);
    EXPECT_EQ(s.H, c.H);
  }
}

TEST(ContentArea, NoScreenSizeGivesTheBaseArea) {
  for (auto [w, h] : {std::pair{0, 0}, {0, 960}, {540, 0}, {-5, 960}}) {
    const game::ContentSize s = game::content_area_for(w, h);
    EXPECT_EQ(s.W, 320);
    EXPECT_EQ(s.H, 480);
  }
}

TEST(Config, ReadsConfigJsonAndFallsBackMemberByMember) {
  TempDir res;
  const game::Config defaults;
  qm::setConsoleEcho(false);
  struct Case {
    const char* what;
    const char* file;   // null: no file
    std::string url, qlm002, other;
    std::size_t consoleLines;
  };
  const Case cases[] = {
      {"no file", nullptr, defaults.url, defaults.achievement_qlm002, defaults.achievement_other, 0},
      {"whole", R"({"url":"https://a.test","achievements":{"qlm002":"B2","other":"BX"}})", "https://a.test",
       "B2", "BX", 0},
      {"partial", R"({"achievements":{"qlm002":"C2"}})", defaults.url, "C2", defaults.achievement_other, 0},
      {"wrong types", R"({"url":5,"achievements":{"qlm002":false}})", defaults.url, defaults.achievement_qlm002,
       defaults.achievement_other, 0},
      {"not json", "{url: nope", defaults.url, defaults.achievement_qlm002, defaults.achievement_other, 1},
      {"not an object", "[\"https://x\"]", defaults.url, defaults.achievement_qlm002, defaults.achievement_other, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(res.path() / "config.json");
    if (c.file) write_file(res.path() / "config.json", c.file);
    qm::takeEvents();
    game::load_config(res.str());
    EXPECT_EQ(game::config().url, c.url);
    EXPECT_EQ(game::config().achievement_qlm002, c.qlm002);
    EXPECT_EQ(game::config().achievement_other, c.other);
    EXPECT_EQ(qm::takeEvents().console.size(), c.consoleLines);
  }
  game::load_config(res.str() + "/missing");
  qm::setConsoleEcho(true);
}

}  // namespace
}  // namespace svc_test
