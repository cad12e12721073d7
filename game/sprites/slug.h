// Sheet description of "sprites/slug.png". Generated together with the
// image by tools/assets/build_sheets.py from tools/assets/catalogue.py; do
// not edit by hand (run tools/assets/build-all).
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/sprite.h"

namespace game::sprites::slug {

inline constexpr std::string_view image = "sprites/slug.png";

extern const qm::SheetLayout sheet;
extern const std::vector<qm::Sequence> sequence;

const qm::SheetLayout& getSheet();
const std::vector<qm::Sequence>& getSequence();

}  // namespace game::sprites::slug
