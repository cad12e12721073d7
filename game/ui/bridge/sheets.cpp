// Sheet lookup for the bridge's sprites: the sheet descriptions of
// game/sprites, each image loaded once per scene and shared by every sprite
// cut from it.
#include "game/ui/bridge/sheets.h"

#include "engine/log.h"
#include "game/sprites/sheets.h"

namespace bridge {

qm::Sprite* Sheets::make(qm::Group& parent, const std::string& name, const std::string& objName) {
  const auto* d = game::sprites::find(name);
  if (!d) {
    // A sheet the catalogue lacks is a programming error; the screen still runs.
    qm::log("bridge", "no sheet description named " + name);
    d = game::sprites::find("fb");
  }
  auto& sheet = loaded_[name];
  if (!sheet) sheet = qm::ImageSheet::load(std::string(d->image), d->getSheet());
  auto* s = parent.make<qm::Sprite>(sheet, d->getSequence());
  s->name = objName;
  return s;
}

}  // namespace bridge
