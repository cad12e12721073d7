// Sprites of the bridge, made from the sheet descriptions by sheet name
// ("main_char_run", "coin", "spike", ...).
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/sprite.h"

namespace bridge {

// Loads each sheet once for its owner (a scene) and cuts sprites from it.
class Sheets {
 public:
  // A new sprite of sheet `name` in `parent` (entry 1, paused), named `objName`.
  qm::Sprite* make(qm::Group& parent, const std::string& name, const std::string& objName);
  void clear() { loaded_.clear(); }

 private:
  std::map<std::string, std::shared_ptr<qm::ImageSheet>> loaded_;
};

}  // namespace bridge
