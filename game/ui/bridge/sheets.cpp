// Sheet lookup for the bridge's sprites. Each sheet is loaded once per scene
// and shared by every sprite cut from it.
#include "game/ui/bridge/sheets.h"

#include <map>
#include <memory>
#include <vector>

namespace bridge {

namespace {

struct SheetInfo {
  bool grid;
  double fw, fh;
  int frames, sw, sh;
  qm::Sequence seq;
};

std::vector<int> range(int a, int b) {
  std::vector<int> v;
  for (int i = a; i <= b; ++i) v.push_back(i);
  return v;
}
std::vector<int> cat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using LD = qm::LoopDirection;

const std::map<std::string, SheetInfo>& catalogue() {
  static const std::map<std::string, SheetInfo> m = {
      {"main_char_run", {false, 150, 200, 6, 840, 202, {"fly", range(1, 6), 500, LD::Forward, 0}}},
      {"door", {true, 59, 66, 2, 118, 66, {"slam", {1, 2}, 100, LD::Forward, 0}}},
      {"coin", {true, 64, 64, 4, 256, 64,
                {"sparkle", cat(std::vector<int>(6, 1), range(2, 4)), 1000, LD::Forward, 0}}},
      {"key", {false, 256, 256, 3, 774, 258, {"sparkle", {1, 1, 1, 2, 3}, 1000, LD::Bounce, 0}}},
      {"chest", {true, 125, 125, 2, 250, 125, {"slam", {1, 2}, 2000, LD::Bounce, 0}}},
      {"spike", {false, 32, 20, 3, 66, 30,
                 {"up", cat({3, 2}, std::vector<int>(11, 1)), 500, LD::Bounce, 1}}},
      {"fb", {true, 32, 32, 3, 96, 32, {"fly", range(1, 3), 500, LD::Forward, 0}}},
      {"eagle", {false, 311, 168, 4, 303, 544, {"fly", range(2, 4), 500, LD::Bounce, 0}}},
      {"bug", {true, 84, 100, 4, 336, 100, {"fly", range(1, 4), 350, LD::Bounce, 0}}},
      {"oinker", {false, 80, 60, 8, 254, 92, {"fly", range(1, 7), 500, LD::Forward, 0}}},
      {"fire_bird", {false, 85, 85, 8, 85, 480, {"fly", range(6, 8), 1000, LD::Bounce, 0}}},
      {"knight", {false, 80, 65, 6, 50, 370, {"fly", range(1, 6), 500, LD::Forward, 0}}},
      {"bat", {true, 32, 32, 4, 128, 32, {"fly", range(2, 4), 500, LD::Bounce, 0}}},
      {"eyeball", {true, 22, 32, 4, 88, 32, {"fly", range(1, 4), 500, LD::Bounce, 0}}},
      {"phoenix", {false, 95, 70, 3, 51, 162, {"fly", range(1, 3), 750, LD::Bounce, 0}}},
      {"twin", {false, 287, 186, 4, 560, 168, {"sparkle", range(1, 4), 1500, LD::Bounce, 0}}},
  };
  return m;
}

qm::SheetLayout layoutOf(const SheetInfo& s) {
  qm::SheetLayout l;
  l.grid = s.grid;
  l.frameWidth = s.fw;
  l.frameHeight = s.fh;
  l.numFrames = s.frames;
  l.sheetContentWidth = s.sw;
  l.sheetContentHeight = s.sh;
  if (!s.grid) {
    // Equal cells over the image, each reporting the untrimmed frame size.
    const int cw = s.sw / s.frames;
    for (int i = 0; i < s.frames; ++i) {
      qm::SheetFrame f;
      f.x = i * cw;
      f.y = 0;
      f.width = cw;
      f.height = s.sh;
      f.trimmed = true;
      f.sourceWidth = static_cast<int>(s.fw);
      f.sourceHeight = static_cast<int>(s.fh);
      l.frames.push_back(f);
    }
  }
  return l;
}

}  // namespace

qm::Sprite* Sheets::make(qm::Group& parent, const std::string& name, const std::string& objName) {
  const auto& cat = catalogue();
  auto it = cat.find(name);
  const SheetInfo& info = it != cat.end() ? it->second : cat.at("fb");
  auto& sheet = loaded_[name];
  if (!sheet) sheet = qm::ImageSheet::load("sprites/" + name + ".png", layoutOf(info));
  auto* s = parent.make<qm::Sprite>(sheet, std::vector<qm::Sequence>{info.seq});
  s->name = objName;
  return s;
}

}  // namespace bridge
