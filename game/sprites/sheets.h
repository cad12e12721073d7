// Lookup of the 28 sprite-sheet descriptions by sheet name, for screens that
// pick a sheet at run time (the cave's dragon, the bridge's flyer). Each
// description also lives in its own module, game/sprites/NAME.h.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/sprite.h"

namespace game::sprites {

struct SheetDescription {
  std::string_view name;    // "coin", "main_char_run", ...
  std::string_view image;   // "sprites/coin.png", relative to the resource directory
  const qm::SheetLayout& (*getSheet)();
  const std::vector<qm::Sequence>& (*getSequence)();
  // Frame number under a frame name, or nothing; nullptr for the sheets that
  // have no frame names.
  std::optional<int> (*getFrameIndex)(std::string_view frameName);
};

// Every sheet, sorted by name.
const std::vector<SheetDescription>& all();

// The sheet called `name`, or nullptr.
const SheetDescription* find(std::string_view name);

}  // namespace game::sprites
