// Sprites of the cave, made from the catalogue's sheet descriptions.
#include <string>

#include "game/sprites/sheets.h"
#include "game/ui/cave/cave_scene.h"

namespace cave {

qm::Sprite* make_sheet_sprite(qm::Group& parent, const char* sheet) {
  const game::sprites::SheetDescription* d = game::sprites::find(sheet);
  if (!d) {
    // Not a catalogue sheet: an empty one-frame sprite keeps the screen whole.
    qm::log("cave", std::string("no sprite sheet named ") + sheet);
    qm::SheetLayout layout;
    layout.frameWidth = layout.frameHeight = 1;
    layout.numFrames = 1;
    layout.sheetContentWidth = layout.sheetContentHeight = 1;
    return parent.make<qm::Sprite>(qm::ImageSheet::load(std::string("sprites/") + sheet + ".png", layout),
                                   std::vector<qm::Sequence>{{"idle", {1}, 100, qm::LoopDirection::Forward, 0}});
  }
  auto img = qm::ImageSheet::load(std::string(d->image), d->getSheet());
  return parent.make<qm::Sprite>(std::move(img), d->getSequence());
}

}  // namespace cave
