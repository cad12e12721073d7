// The game's parts of the automation state.
#include "game/ui/screen.h"

#include "engine/engine.h"
#include "game/util/services.h"
#include "game/util/settings_mgr.h"

namespace game {

nlohmann::json screen_flags(const qm::Scene* s) {
  // The cast gives null both for a null `s` and for a scene of another class, so one test covers
  // the two cases.
  const auto* screen = dynamic_cast<const Screen*>(s);
  nlohmann::json f = screen ? screen->flags() : nlohmann::json::object();
  return f.is_null() ? nlohmann::json::object() : f;
}

nlohmann::json screen_counts(const qm::Scene* s) {
  const auto* screen = dynamic_cast<const Screen*>(s);
  // The explicit json(nullptr) gives both branches of the conditional the same type.
  return screen ? screen->counts() : nlohmann::json(nullptr);
}

void add_state_sections(qm::Engine& eng) {
  for (const char* list : {event_list::kSounds, event_list::kBadges, event_list::kAnalytics})
    qm::declareEventList(list);
  // The callback keeps a reference to `eng`, so it must not run after the engine is gone. It asks
  // for the current scene on each call, so the sections follow scene changes.
  eng.addStateContributor([&eng](nlohmann::json& s) {
    s["settings"] = settings_mgr::table();
    const qm::Scene* cur = eng.scenes().current();
    s["flags"] = screen_flags(cur);
    s["counts"] = screen_counts(cur);
  });
}

}  // namespace game
