// Game network facade (GN), analytics hook (ANAL) and the share sheet.
//
// No game-network service is connected: the facade keeps its login flags and
// marks the points where a service would be called (service_calls()), and
// nothing is sent anywhere.
#include "game/util/services.h"

#include <cstdio>
#include <cstdlib>

#include "engine/engine.h"
#include "game/config.h"
#include "game/main.h"

namespace {
qm::Engine* g_engine = nullptr;   // GN::bind()
}  // namespace

namespace GN {

namespace {
struct State {
  bool loggedIn = false;   // the game network has confirmed a login
  bool attempt = false;    // a login has been started and has not finished
  std::vector<std::string> calls;
};
State& st() {
  static State s;
  return s;
}
bool on_android() { return g_engine && g_engine->platform().name() == "android"; }
}  // namespace

bool is_init() { return st().loggedIn; }

void login() {
  qm::print("gn login called");
  State& s = st();
  if (s.loggedIn || s.attempt) return;
  s.attempt = true;
  s.calls.emplace_back("login");   // the platform's game-network login would start here
}

void show_leaderboards() {
  if (st().loggedIn) {
    st().calls.emplace_back("leaderboards");
    return;
  }
  qm::print("not logged in yet");
  login();
}

void show_badges() {
  if (st().loggedIn) {
    st().calls.emplace_back("badges");
    return;
  }
  qm::print("not logged in yet");
  login();
}

void set_score(long long total) {
  if (st().loggedIn && on_android()) st().calls.push_back("score " + std::to_string(total));
}

std::string badge_identifier(const std::string& id) {
  if (!on_android()) return id;
  const game::Config& c = game::config();
  if (id == "qlm001") return c.achievement_qlm001;
  if (id == "qlm002") return c.achievement_qlm002;
  if (id == "qlm003") return c.achievement_qlm003;
  if (id == "qlm004") return c.achievement_qlm004;
  return c.achievement_other;
}

void unlock_badge(const std::string& id) {
  qm::recordEvent(event_list::kBadges, id);
  if (!st().loggedIn) {
    login();
    return;
  }
  st().calls.push_back("badge " + badge_identifier(id));
}

void login_result(bool success) {
  State& s = st();
  s.attempt = false;
  if (success) s.loggedIn = true;
}

bool login_attempted() { return st().attempt; }

const std::vector<std::string>& service_calls() { return st().calls; }

void reset_for_tests() { st() = State{}; }

void bind(qm::Engine* eng) { g_engine = eng; }

}  // namespace GN

namespace ANAL {

void log(const nlohmann::json& category, const nlohmann::json& action, const nlohmann::json& detail) {
  qm::recordEvent(event_list::kAnalytics, nlohmann::json::array({category, action, detail}));
}

}  // namespace ANAL

namespace share {

namespace {
constexpr const char* kShareText = "Help me conquer Brevenhal!";
constexpr const char* kSubject = "New favorite game.";
constexpr const char* kImage = "share_img.png";   // in the resource directory
const std::string& maker_url() { return game::URL.empty() ? game::config().url : game::URL; }
}  // namespace

void show_share_sheet() {
  if (!g_engine) {
    std::fprintf(stderr, "share: the sheet was asked for before the game's start gave the services an engine\n");
    std::abort();
  }
  qm::Platform& p = g_engine->platform();
  qm::ShareRequest r;
  if (p.name() == "android") {
    r.service = "share";
    r.message = kShareText;
    r.body = kShareText;
    r.subject = kSubject;
    r.images = {kImage};
    r.urls = {maker_url()};
  } else {
    r.images = {kImage};
    r.urls = {maker_url()};
    r.text = std::string(kShareText) + " " + maker_url();
  }
  p.showShare(r);
}

}  // namespace share
