// Sheet lookup for the play screens' sprites: the sheet descriptions of
// game/sprites, each image loaded once per screen and shared by every sprite
// cut from it.
#include "game/ui/play/sheets.h"

#include "engine/log.h"
#include "game/sprites/sheets.h"

namespace play {

qm::Sprite* Sheets::make(qm::Group& parent, const std::string& sheet, const std::string& objName) {
  auto& loaded = loaded_[sheet];
  const auto* d = game::sprites::find(sheet);
  if (!d) {
    qm::log("play", "no sprite sheet named " + sheet);
    qm::SheetLayout layout;
    layout.frameWidth = layout.frameHeight = 1;
    layout.numFrames = 1;
    layout.sheetContentWidth = layout.sheetContentHeight = 1;
    if (!loaded) loaded = qm::ImageSheet::load("sprites/" + sheet + ".png", layout);
    auto* s = parent.make<qm::Sprite>(
        loaded, std::vector<qm::Sequence>{{"idle", {1}, 100, qm::LoopDirection::Forward, 0}});
    s->name = objName;
    return s;
  }
  if (!loaded) loaded = qm::ImageSheet::load(std::string(d->image), d->getSheet());
  auto* s = parent.make<qm::Sprite>(loaded, d->getSequence());
  s->name = objName;
  return s;
}

}  // namespace play
