// The carried counts, stored under the settings keys of the same names.
#include "game/ui/play/counts.h"

#include <algorithm>

#include "game/util/settings.h"

namespace play {

namespace {
int clamp_count(int n) { return std::clamp(n, 0, 99); }
}  // namespace

Counts Counts::load() {
  Counts c;
  c.coins = clamp_count(setting::coins());
  c.cherries = clamp_count(setting::cherries());
  c.apples = clamp_count(setting::apples());
  c.gems = clamp_count(setting::gems());
  c.keys = clamp_count(setting::keys());
  return c;
}

void Counts::store() const {
  setting::set_coins(coins);
  setting::set_cherries(cherries);
  setting::set_apples(apples);
  setting::set_gems(gems);
  setting::set_keys(keys);
}

nlohmann::json Counts::toJson() const {
  return {{"coins", coins}, {"cherries", cherries}, {"apples", apples}, {"gems", gems}, {"keys", keys}};
}

}  // namespace play
