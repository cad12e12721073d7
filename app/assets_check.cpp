#include "app/assets_check.h"

#include "engine/files.h"
#include "game/sprites/pictures.h"
#include "game/sprites/sheets.h"

namespace app {

const std::vector<std::string>& essentialAssets() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& p : game::sprites::pictures()) v.emplace_back(p.path);
    for (const auto& s : game::sprites::all()) v.emplace_back(s.image);
    // The theme and the effects and ambiences sfx_mgr loads.
    for (const char* snd : {"theme", "windy", "jungle", "desert", "crows", "lava", "cave",
                            "touch", "release", "fire", "coin", "creak", "trumpet", "gate",
                            "key", "crunch", "squish", "ding", "die", "skrell", "harp"})
      v.push_back(std::string("sfx/") + snd + ".mp3");
    v.emplace_back("inner-sanctum.regular.ttf");   // the captions' font
    return v;
  }();
  return names;
}

std::string checkEssentialAssets(const std::string& resourceDir) {
  return qm::Files::checkResources(resourceDir, essentialAssets());
}

}  // namespace app
