// Sprites of a play screen, cut from the catalogue's sheet descriptions by
// sheet name ("main_char_run", "coin", "spike", ...).
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/sprite.h"

namespace play {

// Loads each sheet once for its owner (a screen) and cuts sprites from it.
class Sheets {
 public:
  // A new sprite of sheet `sheet` in `parent` (entry 1, paused), named
  // `objName`. A sheet the catalogue lacks is a programming error: it is
  // logged and an empty one-frame sprite keeps the screen whole.
  qm::Sprite* make(qm::Group& parent, const std::string& sheet, const std::string& objName);
  // Forgets the loaded sheets (the sprites cut from them keep theirs).
  void clear() { loaded_.clear(); }

 private:
  std::map<std::string, std::shared_ptr<qm::ImageSheet>> loaded_;
};

}  // namespace play
