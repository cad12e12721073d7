// Sprites of the cave, made from the catalogue's sheet descriptions.
#include <map>
#include <string>

#include "game/ui/cave/cave_scene.h"

namespace cave {

namespace {
// The sheets the cave uses, by their untrimmed frame size and sequence.
struct SheetInfo {
  double fw, fh;
  int frames;
  qm::Sequence seq;
};

std::vector<int> run(int a, int b) {
  std::vector<int> v;
  for (int i = a; i <= b; ++i) v.push_back(i);
  return v;
}

const SheetInfo* info(const std::string& name) {
  using LD = qm::LoopDirection;
  static const std::map<std::string, SheetInfo> kSheets = {
      {"door", {59, 66, 2, {"slam", {1, 2}, 100, LD::Forward, 0}}},
      {"main_char_run", {150, 200, 6, {"fly", run(1, 6), 500, LD::Forward, 0}}},
      {"coin", {64, 64, 4, {"sparkle", {1, 1, 1, 1, 1, 1, 2, 3, 4}, 1000, LD::Forward, 0}}},
      {"apple", {100, 100, 5, {"sparkle", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 5}, 2000, LD::Forward, 0}}},
      {"cherry", {80, 80, 3, {"sparkle", {1, 1, 1, 2}, 1500, LD::Forward, 0}}},
      {"gem", {120, 120, 6, {"sparkle", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6}, 1000, LD::Bounce, 0}}},
      {"key", {256, 256, 3, {"sparkle", {1, 1, 1, 2, 3}, 1000, LD::Bounce, 0}}},
      {"dragon", {170, 180, 9, {"fly", {1, 2, 3, 4, 5, 6, 6}, 500, LD::Forward, 1}}},
      {"bee", {128, 116, 4, {"fly", run(1, 4), 500, LD::Bounce, 0}}},
      {"red_dragon", {336, 247, 9, {"fly", {4, 1, 2, 3, 4}, 1000, LD::Forward, 1}}},
      {"greenie", {283, 180, 4, {"sparkle", run(1, 4), 500, LD::Forward, 1}}},
      {"twin", {287, 186, 4, {"sparkle", run(1, 4), 1500, LD::Bounce, 0}}},
      {"fb2", {330, 330, 12, {"poof", run(1, 12), 1250, LD::Forward, 1}}},
      {"spider", {110, 75, 20, {"walk", run(1, 20), 300, LD::Bounce, 0}}},
      {"knight", {80, 65, 6, {"fly", run(1, 6), 500, LD::Forward, 0}}},
      {"slug", {104.5, 79, 4, {"fly", run(1, 4), 500, LD::Bounce, 0}}},
      {"orge", {115, 104, 14, {"walk", run(1, 14), 450, LD::Bounce, 0}}},
      {"skeleton", {200, 179, 6, {"fly", run(1, 6), 500, LD::Bounce, 0}}},
  };
  auto it = kSheets.find(name);
  return it == kSheets.end() ? nullptr : &it->second;
}
}  // namespace

qm::Sprite* make_sheet_sprite(qm::Group& parent, const char* sheet) {
  const SheetInfo* s = info(sheet);
  qm::SheetLayout layout;
  layout.grid = true;
  layout.frameWidth = s ? s->fw : 32;
  layout.frameHeight = s ? s->fh : 32;
  layout.numFrames = s ? s->frames : 1;
  layout.sheetContentWidth = static_cast<int>(layout.frameWidth * layout.numFrames);
  layout.sheetContentHeight = static_cast<int>(layout.frameHeight);
  auto img = qm::ImageSheet::load(std::string("sprites/") + sheet + ".png", layout);
  std::vector<qm::Sequence> seqs;
  if (s) seqs.push_back(s->seq);
  else seqs.push_back({"idle", {1}, 100, qm::LoopDirection::Forward, 0});
  return parent.make<qm::Sprite>(img, std::move(seqs));
}

}  // namespace cave
