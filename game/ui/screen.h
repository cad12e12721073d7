// A screen of the game: a scene that also tells the automation state what it
// is doing (its flags, named booleans) and what the player carries on it
// (its counts). The engine's state knows neither; the game adds both.
#pragma once
#include <nlohmann/json.hpp>

#include "engine/scene.h"

namespace qm {
class Engine;
}

namespace game {

class Screen : public qm::Scene {
 public:
  // An object of named booleans ({} for none).
  virtual nlohmann::json flags() const { return nlohmann::json::object(); }
  // The carried counts, an object, or null on a screen that carries none.
  virtual nlohmann::json counts() const { return nullptr; }
};

// The flags and counts of `s` as the state shows them: {} and null for no
// scene, for a scene that is not one of the game's screens and for flags
// given as null.
nlohmann::json screen_flags(const qm::Scene* s);
nlohmann::json screen_counts(const qm::Scene* s);

// Adds the game's parts of the automation state to `eng`: the whole settings
// table ("settings"), the current screen's "flags" and "counts", and the
// event lists the game records ("sounds", "badges", "analytics"), shown
// even when empty. start() calls it; tests of a bare engine may too.
void add_state_sections(qm::Engine& eng);

}  // namespace game
