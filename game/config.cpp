// Start-up configuration: the content-area rule and the configuration values.
#include "game/config.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"

namespace game {

namespace {
// ceil(a / b) for a >= 0, b > 0.
long long ceil_div(long long a, long long b) { return (a + b - 1) / b; }

Config& mutable_config() {
  static Config c;
  return c;
}
}  // namespace

ContentSize content_area_for(int pixelW, int pixelH) {
  ContentSize s;
  if (pixelW <= 0 || pixelH <= 0) return s;   // no screen size: the base 320 x 480
  const long long w = pixelW, h = pixelH;
  // r = h / w compared with 1.5 as 2h against 3w, so r = 1.5 is exact.
  s.W = (2 * h > 3 * w) ? 320 : static_cast<int>(ceil_div(480 * w, h));
  s.H = (2 * h < 3 * w) ? 480 : static_cast<int>(ceil_div(320 * h, w));
  return s;
}

DeviceSize portrait_device_for(int pixelW, int pixelH) {
  if (pixelW <= 0 || pixelH <= 0 || pixelH > pixelW) return {pixelW, pixelH};
  const long long w = (9LL * pixelH + 8) / 16;   // 9:16, rounded to the nearest pixel
  return {static_cast<int>(std::max(1LL, w)), pixelH};
}

const Config& config() { return mutable_config(); }

// config.json (optional), one object:
//   {"url": "https://...",
//    "achievements": {"qlm001": "...", "qlm002": "...", "qlm003": "...",
//                     "qlm004": "...", "other": "..."}}
// Members that are missing or not strings keep their built-in defaults.
void load_config(const std::string& resourceDir) {
  Config c;   // defaults
  const std::string path = resourceDir.empty() ? "config.json" : resourceDir + "/config.json";
  if (auto text = qm::Files::readText(path)) {
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
      qm::log("config", "config.json is not a JSON object; using the built-in configuration");
    } else {
      auto str = [](const nlohmann::json& o, const char* k, std::string& out) {
        auto it = o.find(k);
        if (it != o.end() && it->is_string() && !it->get<std::string>().empty())
          out = it->get<std::string>();
      };
      str(j, "url", c.url);
      auto a = j.find("achievements");
      if (a != j.end() && a->is_object()) {
        str(*a, "qlm001", c.achievement_qlm001);
        str(*a, "qlm002", c.achievement_qlm002);
        str(*a, "qlm003", c.achievement_qlm003);
        str(*a, "qlm004", c.achievement_qlm004);
        str(*a, "other", c.achievement_other);
      }
    }
  }
  mutable_config() = c;
}

}  // namespace game
