// Game network facade, share sheet and analytics hook.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qm {
class Engine;
}

// The game's lists in the run's event record (engine/log.h), as the
// automation state names them.
namespace event_list {
inline constexpr const char* kSounds = "sounds";        // operation names of sounds that really started
inline constexpr const char* kBadges = "badges";        // ids passed to GN::unlock_badge
inline constexpr const char* kAnalytics = "analytics";  // [category, action, detail] of ANAL::log
}  // namespace event_list

namespace GN {
// The engine whose platform GN and the share sheet ask (null: none, which
// reads as not Android; game::reset_services() gives it).
void bind(qm::Engine* eng);
bool is_init();
void login();
void show_leaderboards();
void show_badges();
void set_score(long long total);
void unlock_badge(const std::string& id);
void reset_for_tests();   // both login flags false, no calls recorded

// The store identifier a badge is reported under: on Android the configured
// achievement id ("qlm001".."qlm004" each their own, every other id the
// "other" one); elsewhere the badge id itself.
std::string badge_identifier(const std::string& id);
// Where a connected game-network service reports the end of a login attempt:
// success sets the logged-in flag, and either way the attempt is over.
void login_result(bool success);
bool login_attempted();   // the login-attempt flag
// The points where a connected service would have been called, in order
// ("login", "leaderboards", "badges", "score <n>", "badge <identifier>").
const std::vector<std::string>& service_calls();
}  // namespace GN

namespace ANAL {
// Does nothing (the call is visible to tests in the automation events).
void log(const nlohmann::json& category, const nlohmann::json& action, const nlohmann::json& detail);
}  // namespace ANAL

namespace share {
// Opens the platform's share pop-up with the game's share contents.
void show_share_sheet();
}  // namespace share
