// The game-network facade, the analytics hook and the share sheet.
#include "game/config.h"
#include "game/util/services.h"
#include "tests/game/services/fixture.h"

namespace svc_test {
namespace {

using nlohmann::json;
using Lines = std::vector<std::string>;

using GnTest = ServicesTest;

// An attempt stays open until login_result answers it. The second call finds it open, so it adds a
// console line but no service call.
TEST_F(GnTest, LoginStartsOneAttemptAndLogsEveryCall) {
  EXPECT_FALSE(GN::is_init());
  EXPECT_FALSE(GN::login_attempted());
  GN::login();
  GN::login();
  EXPECT_TRUE(GN::login_attempted());
  EXPECT_FALSE(GN::is_init());
  EXPECT_EQ(GN::service_calls(), Lines{"login"});
  EXPECT_EQ(qm::takeEvents().console, (Lines{"gn login called", "gn login called"}));
}

// The badge event is recorded at each unlock even though the service receives nothing but the
// login.
TEST_F(GnTest, BadgeBeforeLoginStartsTheOneAttemptAndSendsNothing) {
  GN::unlock_badge("qlm003");
  GN::unlock_badge("qlm003");
  // Taking the events empties the record, so one batch is kept for both checks.
  const auto ev = qm::takeEvents();
  EXPECT_EQ(ev.strings("badges"), (Lines{"qlm003", "qlm003"}));
  EXPECT_EQ(ev.console, (Lines{"gn login called", "gn login called"}));
  EXPECT_EQ(GN::service_calls(), Lines{"login"});
}

// Each view logs its reason before calling login. The second login finds the first still
// unanswered, which is why the service sees just one.
TEST_F(GnTest, ViewsWhenNotLoggedInSayWhyAndLogIn) {
  GN::show_leaderboards();
  GN::show_badges();
  EXPECT_EQ(qm::takeEvents().console,
            (Lines{"not logged in yet", "gn login called", "not logged in yet", "gn login called"}));
  EXPECT_EQ(GN::service_calls(), Lines{"login"});
}

TEST_F(GnTest, ScoreIsPostedOnlyWhenLoggedInOnAndroid) {
  struct Case {
    const char* platform;
    bool loggedIn;
    Lines calls;
  };
  // Both conditions are needed: each of the first three rows lacks one of them and must send
  // nothing.
  const Case cases[] = {
      {"android", false, {}},
      {"ios", true, {}},
      {"linux", true, {}},
      {"android", true, {"score 1234"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + (c.loggedIn ? " logged in" : ""));
    boot({.platform = c.platform});
    // Plays the service's answer directly, without a login call first, so no "login" entry appears
    // among the expected calls.
    if (c.loggedIn) GN::login_result(true);
    GN::set_score(1234);
    EXPECT_EQ(GN::service_calls(), c.calls);
    EXPECT_TRUE(qm::takeEvents().console.empty()) << "set_score never logs in";
  }
}

// login_attempted means an answer is awaited, not that a login was ever tried: success and failure
// both clear it. After success is_init is what holds back further attempts.
TEST_F(GnTest, LoginResultDecidesTheFlags) {
  GN::login();
  GN::login_result(false);   // failure: a later login tries again
  EXPECT_FALSE(GN::login_attempted());
  EXPECT_FALSE(GN::is_init());
  GN::login();
  EXPECT_EQ(GN::service_calls(), (Lines{"login", "login"}));
  GN::login_result(true);
  EXPECT_TRUE(GN::is_init());
  EXPECT_FALSE(GN::login_attempted());
  GN::login();   // logged in: nothing more than the log line
  EXPECT_EQ(GN::service_calls().size(), 2u);
}

TEST_F(GnTest, BadgeIdsAreTranslatedOnAndroidOnly) {
  write_file(res_.path() / "config.json", R"({"url": "https://maker.test/game",
      "achievements": {"qlm001": "A1", "qlm002": "A2", "qlm003": "A3", "qlm004": "A4", "other": "AX"}})");
  game::load_config(res_.str());
  struct Case {
    const char* platform;
    const char* badge;
    const char* reported;
  };
  // On Android an id without an entry of its own falls back to "other", so qlm005 becomes AX. The
  // other platforms report the game's id unchanged.
  const Case cases[] = {
      {"android", "qlm001", "A1"}, {"android", "qlm002", "A2"}, {"android", "qlm003", "A3"},
      {"android", "qlm004", "A4"}, {"android", "qlm005", "AX"}, {"android", "anything", "AX"},
      {"ios", "qlm001", "qlm001"}, {"ios", "qlm005", "qlm005"}, {"linux", "qlm004", "qlm004"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + " " + c.badge);
    // The list of service calls starts empty after each boot, so the single line expected below
    // belongs to this row.
    boot({.platform = c.platform});
    EXPECT_EQ(GN::badge_identifier(c.badge), c.reported);
    GN::login_result(true);
    GN::unlock_badge(c.badge);
    EXPECT_EQ(GN::service_calls(), Lines{std::string("badge ") + c.reported});
    // The event keeps the game's own id on every platform; only the call to the service carries
    // the translated one.
    EXPECT_EQ(qm::takeEvents().strings("badges"), Lines{c.badge});
  }
  game::load_config("");
}

TEST_F(GnTest, AnalyticsOnlyRecords) {
  // One value of several JSON kinds, null and an empty array included, to show that details are
  // recorded unconverted and in order.
  const json details[] = {"show", 3, "3|12", nullptr, json::array(), 2.5};
  for (const json& d : details) ANAL::log("picker", "level", d);
  const auto ev = qm::takeEvents();
  // Must stop the test on a mismatch, because the loop below indexes the list by position.
  ASSERT_EQ(ev.list("analytics").size(), std::size(details));
  for (std::size_t i = 0; i < std::size(details); ++i)
    EXPECT_EQ(ev.list("analytics")[i], json::array({"picker", "level", details[i]}));
  EXPECT_TRUE(ev.console.empty());
  EXPECT_TRUE(ev.strings("sounds").empty());
  EXPECT_TRUE(GN::service_calls().empty());
}

// Android gets separate message, body and subject fields with an empty text. The other platforms
// get one text with the address appended after a space. Image and address lists are the same
// everywhere.
TEST_F(GnTest, ShareSheetContentsPerPlatform) {
  // Set before the sheet is built, because the expected texts contain it. It is a global that
  // outlives the fixture, so the test clears it at the end.
  game::URL = "https://maker.test";
  struct Case {
    const char* platform;
    qm::ShareRequest expected;
  };
  const Case cases[] = {
      {"android",
       {.service = "share", .message = "Help me conquer Brevenhal!", .body = "Help me conquer Brevenhal!",
        .subject = "New favorite game.", .text = "", .images = {"share_img.png"}, .urls = {"https://maker.test"}}},
      {"ios",
       {.service = "", .message = "", .body = "", .subject = "",
        .text = "Help me conquer Brevenhal! https://maker.test", .images = {"share_img.png"},
        .urls = {"https://maker.test"}}},
      {"linux",
       {.service = "", .message = "", .body = "", .subject = "",
        .text = "Help me conquer Brevenhal! https://maker.test", .images = {"share_img.png"},
        .urls = {"https://maker.test"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    boot({.platform = c.platform});
    share::show_share_sheet();
    const auto& shares = eng().platform().shares();
    // Guards the access to the first element, and shows that requests from earlier rows don't
    // carry over a boot.
    ASSERT_EQ(shares.size(), 1u);
    const qm::ShareRequest& r = shares[0];
    // Compared field by field so that a failure names the field that differs.
    EXPECT_EQ(r.service, c.expected.service);
    EXPECT_EQ(r.message, c.expected.message);
    EXPECT_EQ(r.body, c.expected.body);
    EXPECT_EQ(r.subject, c.expected.subject);
    EXPECT_EQ(r.text, c.expected.text);
    EXPECT_EQ(r.images, c.expected.images);
    EXPECT_EQ(r.urls, c.expected.urls);
  }
  game::URL.clear();
}

}  // namespace
}  // namespace svc_test
