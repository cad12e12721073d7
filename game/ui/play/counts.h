// The five carried counts of a play screen (0..99 each).
#pragma once
#include <nlohmann/json.hpp>

namespace play {

struct Counts {
  int coins = 0, cherries = 0, apples = 0, gems = 0, keys = 0;
  int sum() const { return coins + cherries + apples + gems + keys; }
  // Load from / store to the settings keys of the same names.
  static Counts load();
  void store() const;
  nlohmann::json toJson() const;   // {"coins":..,"cherries":..,"apples":..,"gems":..,"keys":..}
};

}  // namespace play
