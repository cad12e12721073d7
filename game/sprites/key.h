// Sheet description of "sprites/key.png". Generated together with the
// image by tools/assets/build_sheets.py from tools/assets/catalogue.py; do
// not edit by hand (run tools/assets/build-all).
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/sprite.h"
#include <map>
#include <string>

namespace game::sprites::key {

inline constexpr std::string_view image = "sprites/key.png";

extern const qm::SheetLayout sheet;
// Frame name -> frame number (1-based).
extern const std::map<std::string, int, std::less<>> frameIndex;
extern const std::vector<qm::Sequence> sequence;

const qm::SheetLayout& getSheet();
const std::vector<qm::Sequence>& getSequence();
// Frame number stored under `frameName`, or nothing for an unknown name.
std::optional<int> getFrameIndex(std::string_view frameName);

}  // namespace game::sprites::key
