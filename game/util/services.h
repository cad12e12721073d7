// Game network facade, share sheet and analytics hook.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace GN {
bool is_init();
void login();
void show_leaderboards();
void show_badges();
void set_score(long long total);
void unlock_badge(const std::string& id);
void reset_for_tests();   // both login flags false
}  // namespace GN

namespace ANAL {
// Does nothing (the call is visible to tests in the automation events).
void log(const nlohmann::json& category, const nlohmann::json& action, const nlohmann::json& detail);
}  // namespace ANAL

namespace share {
// Opens the platform's share pop-up with the game's share contents.
void show_share_sheet();
}  // namespace share
