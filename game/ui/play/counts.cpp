// The carried counts, stored under the settings keys of the same names.
#include "game/ui/play/counts.h"

#include <algorithm>

#include "game/util/settings_mgr.h"

namespace play {

namespace {
int read_count(const char* key) { return std::clamp(settings_mgr::getInt(key, 0), 0, 99); }
}  // namespace

Counts Counts::load() {
  Counts c;
  c.coins = read_count("coins");
  c.cherries = read_count("cherries");
  c.apples = read_count("apples");
  c.gems = read_count("gems");
  c.keys = read_count("keys");
  return c;
}

void Counts::store() const {
  settings_mgr::putSetting("coins", coins);
  settings_mgr::putSetting("cherries", cherries);
  settings_mgr::putSetting("apples", apples);
  settings_mgr::putSetting("gems", gems);
  settings_mgr::putSetting("keys", keys);
}

nlohmann::json Counts::toJson() const {
  return {{"coins", coins}, {"cherries", cherries}, {"apples", apples}, {"gems", gems}, {"keys", keys}};
}

}  // namespace play
