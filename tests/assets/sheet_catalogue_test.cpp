// Every sprite-sheet description against the catalogue the play screens rely
// on (frame counts, untrimmed frame sizes, sheet sizes, frame names, the one
// sequence), and against its image file: the image has the sheet's size and
// every packed rectangle lies inside it and holds a visible picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/sprites/key.h"
#include "game/sprites/sheets.h"
#include "game/sprites/slug.h"
#include "game/sprites/spike.h"

namespace {

using qm::LoopDirection;

std::vector<int> run(int a, int b) {
  std::vector<int> v;
  for (int i = a; i <= b; ++i) v.push_back(i);
  return v;
}
std::vector<int> cat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<int> rep(int f, int n) { return std::vector<int>(n, f); }

struct Expected {
  const char* name;
  bool grid;
  double frameW, frameH;
  int frames, sheetW, sheetH;
  const char* firstName;   // nullptr: the sheet has no frame names
  const char* lastName;
  const char* seq;
  std::vector<int> entries;
  int ms;
  LoopDirection dir;
  int loops;
};

const auto F = LoopDirection::Forward;
const auto B = LoopDirection::Bounce;

// Transcribed from the game's sprite catalogue, independently of the
// pipeline's own table.
const std::vector<Expected>& catalogue() {
  static const std::vector<Expected> c = {
      {"apple", true, 100, 100, 5, 500, 100, "Apple1", "Apple5", "sparkle", cat(rep(1, 10), run(2, 5)), 2000, F, 0},
      {"bat", true, 32, 32, 4, 128, 32, nullptr, nullptr, "fly", run(2, 4), 500, B, 0},
      {"bee", true, 128, 116, 4, 512, 116, nullptr, nullptr, "fly", run(1, 4), 500, B, 0},
      {"bug", true, 84, 100, 4, 336, 100, nullptr, nullptr, "fly", run(1, 4), 350, B, 0},
      {"cherry", false, 80, 80, 3, 204, 74, "Cherry", "Cherry3", "sparkle", {1, 1, 1, 2}, 1500, F, 0},
      {"chest", true, 125, 125, 2, 250, 125, nullptr, nullptr, "slam", {1, 2}, 2000, B, 0},
      {"coin", true, 64, 64, 4, 256, 64, "coin1", "coin4", "sparkle", cat(rep(1, 6), run(2, 4)), 1000, F, 0},
      {"door", true, 59, 66, 2, 118, 66, nullptr, nullptr, "slam", {1, 2}, 100, F, 0},
      {"dragon", false, 170, 180, 9, 630, 256, "dragon1", "dragon9", "fly", cat(run(1, 5), {6, 6}), 500, F, 1},
      {"eagle", false, 311, 168, 4, 303, 544, "frame_character_Attack_000", "frame_character_Attack_003", "fly",
       run(2, 4), 500, B, 0},
      {"eyeball", true, 22, 32, 4, 88, 32, nullptr, nullptr, "fly", run(1, 4), 500, B, 0},
      {"fb", true, 32, 32, 3, 96, 32, nullptr, nullptr, "fly", run(1, 3), 500, F, 0},
      {"fb2", false, 330, 330, 12, 448, 468, "Smoke 4_00000-x", "Smoke 4_00011-x", "poof", run(1, 12), 1250, F, 1},
      {"fire_bird", false, 85, 85, 8, 85, 480, "fenixvuela0001", "fenixvuela0008", "fly", run(6, 8), 1000, B, 0},
      {"gem", true, 120, 120, 6, 720, 120, "gem1", "gem6", "sparkle", cat(rep(1, 10), run(2, 6)), 1000, B, 0},
      {"greenie", false, 283, 180, 4, 739, 168, "greenie-run_0", "greenie-run_3", "sparkle", run(1, 4), 500, F, 1},
      {"key", false, 256, 256, 3, 774, 258, "Key", "Key3", "sparkle", {1, 1, 1, 2, 3}, 1000, B, 0},
      {"knight", false, 80, 65, 6, 50, 370, "walk1", "walk6", "fly", run(1, 6), 500, F, 0},
      {"main_char_run", false, 150, 200, 6, 840, 202, "Run_000-x", "Run_005-x", "fly", run(1, 6), 500, F, 0},
      {"oinker", false, 80, 60, 8, 254, 92, "enemigos 04 walk0001", "enemigos 04 walk0008", "fly", run(1, 7), 500, F,
       0},
      {"orge", false, 115, 104, 14, 495, 160, "boss 01 walk0001", "boss 01 walk0014", "walk", run(1, 14), 450, B, 0},
      {"phoenix", false, 95, 70, 3, 51, 162, "enemigos 20 vuela0001", "enemigos 20 vuela0003", "fly", run(1, 3), 750,
       B, 0},
      {"red_dragon", false, 336, 247, 9, 898, 391, "death-attack1_0", "death-attack1_8", "fly", cat({4}, run(1, 4)),
       1000, F, 1},
      {"skeleton", false, 200, 179, 6, 924, 177, "Run0000_X", "Run0005_X", "fly", run(1, 6), 500, B, 0},
      {"slug", true, 104.5, 79, 4, 418, 79, nullptr, nullptr, "fly", run(1, 4), 500, B, 0},
      {"spider", false, 110, 75, 20, 442, 242, "boss 02 walk0001", "boss 02 walk0020", "walk", run(1, 20), 300, B, 0},
      {"spike", false, 32, 20, 3, 66, 30, "spike_1", "spike_3", "up", cat({3, 2}, rep(1, 11)), 500, B, 1},
      {"twin", false, 287, 186, 4, 560, 168, "twin-run_0_ns", "twin-run_3_ns", "sparkle", run(1, 4), 1500, B, 0},
  };
  return c;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The image in RGBA32 so alpha can be read directly.
Surface loadRgba(const std::string& rel) {
  std::string path = std::string(QM_SOURCE_RES) + "/" + rel;
  Surface raw(IMG_Load(path.c_str()));
  if (!raw) return nullptr;
  return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

int visiblePixels(SDL_Surface* s, int x, int y, int w, int h) {
  int n = 0;
  const auto* px = static_cast<const Uint8*>(s->pixels);
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (px[j * s->pitch + i * 4 + 3] > 8) ++n;
  return n;
}

class SheetCatalogue : public ::testing::TestWithParam<Expected> {
 protected:
  static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
};

TEST_P(SheetCatalogue, DescriptionMatchesTheCatalogue) {
  const Expected& e = GetParam();
  const auto* d = game::sprites::find(e.name);
  ASSERT_NE(d, nullptr) << e.name;
  EXPECT_EQ(d->image, std::string("sprites/") + e.name + ".png");
  const qm::SheetLayout& s = d->getSheet();
  EXPECT_EQ(s.grid, e.grid);
  EXPECT_EQ(s.numFrames, e.frames);
  EXPECT_EQ(s.sheetContentWidth, e.sheetW);
  EXPECT_EQ(s.sheetContentHeight, e.sheetH);
  if (e.grid) {
    EXPECT_DOUBLE_EQ(s.frameWidth, e.frameW);
    EXPECT_DOUBLE_EQ(s.frameHeight, e.frameH);
    EXPECT_DOUBLE_EQ(s.frameWidth * s.numFrames, s.sheetContentWidth);
    EXPECT_TRUE(s.frames.empty());
  } else {
    ASSERT_EQ(static_cast<int>(s.frames.size()), e.frames);
  }

  const auto& seqs = d->getSequence();
  ASSERT_EQ(seqs.size(), 1u);
  EXPECT_EQ(seqs[0].name, e.seq);
  EXPECT_EQ(seqs[0].frames, e.entries);
  EXPECT_EQ(seqs[0].time, e.ms);
  EXPECT_EQ(seqs[0].loopDirection, e.dir);
  EXPECT_EQ(seqs[0].loopCount, e.loops);
  for (int f : seqs[0].frames) {
    EXPECT_GE(f, 1);
    EXPECT_LE(f, e.frames);
  }

  if (e.firstName) {
    ASSERT_NE(d->getFrameIndex, nullptr);
    EXPECT_EQ(d->getFrameIndex(e.firstName), 1);
    EXPECT_EQ(d->getFrameIndex(e.lastName), e.frames);
    EXPECT_EQ(d->getFrameIndex("no such frame"), std::nullopt);
    EXPECT_EQ(d->getFrameIndex(""), std::nullopt);
  } else {
    EXPECT_EQ(d->getFrameIndex, nullptr);
  }
}

TEST_P(SheetCatalogue, ImageHoldsEveryFrame) {
  const Expected& e = GetParam();
  const auto* d = game::sprites::find(e.name);
  ASSERT_NE(d, nullptr);
  Surface img = loadRgba(std::string(d->image));
  ASSERT_TRUE(img) << d->image << ": " << IMG_GetError();
  const qm::SheetLayout& s = d->getSheet();
  EXPECT_EQ(img->w, s.sheetContentWidth);
  EXPECT_EQ(img->h, s.sheetContentHeight);

  if (s.grid) {
    for (int k = 0; k < s.numFrames; ++k) {
      int x0 = static_cast<int>(k * s.frameWidth + 0.5);
      int x1 = static_cast<int>((k + 1) * s.frameWidth);
      EXPECT_GT(visiblePixels(img.get(), x0, 0, x1 - x0, img->h), 0) << e.name << " frame " << k + 1;
    }
    return;
  }
  for (std::size_t k = 0; k < s.frames.size(); ++k) {
    const qm::SheetFrame& f = s.frames[k];
    SCOPED_TRACE(std::string(e.name) + " frame " + std::to_string(k + 1));
    ASSERT_GE(f.x, 0);
    ASSERT_GE(f.y, 0);
    ASSERT_LE(f.x + f.width, img->w);
    ASSERT_LE(f.y + f.height, img->h);
    EXPECT_GT(visiblePixels(img.get(), f.x, f.y, f.width, f.height), 0);
    if (f.trimmed) {
      // A trimmed picture sits inside its untrimmed frame.
      EXPECT_EQ(f.sourceWidth, static_cast<int>(e.frameW));
      EXPECT_EQ(f.sourceHeight, static_cast<int>(e.frameH));
      EXPECT_GE(f.sourceX, 0);
      EXPECT_GE(f.sourceY, 0);
      EXPECT_LE(f.sourceX + f.width, f.sourceWidth);
      EXPECT_LE(f.sourceY + f.height, f.sourceHeight);
    } else {
      EXPECT_EQ(f.width, static_cast<int>(e.frameW));
      EXPECT_EQ(f.height, static_cast<int>(e.frameH));
    }
  }
}

// Distinct pictures of one sheet never overlap in the image.
TEST_P(SheetCatalogue, PackedRectanglesDoNotOverlap) {
  const auto* d = game::sprites::find(GetParam().name);
  ASSERT_NE(d, nullptr);
  const auto& fr = d->getSheet().frames;
  for (std::size_t i = 0; i < fr.size(); ++i)
    for (std::size_t j = i + 1; j < fr.size(); ++j) {
      const auto &a = fr[i], &b = fr[j];
      bool same = a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
      bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
      EXPECT_TRUE(same || !overlap) << GetParam().name << " frames " << i + 1 << " and " << j + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(All, SheetCatalogue, ::testing::ValuesIn(catalogue()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SheetRegistry, ListsEachSheetOnceAndNothingElse) {
  std::set<std::string> names;
  for (const auto& d : game::sprites::all()) names.insert(std::string(d.name));
  EXPECT_EQ(names.size(), game::sprites::all().size());
  EXPECT_EQ(names.size(), catalogue().size());
  for (const auto& e : catalogue()) EXPECT_TRUE(names.count(e.name)) << e.name;
  EXPECT_EQ(game::sprites::find("dragon2"), nullptr);
  EXPECT_EQ(game::sprites::find(""), nullptr);
}

// Frames that are one picture share one rectangle; frames that are not,
// have their own.
TEST(SheetRegistry, SharedPicturesAreExactlyTheListedOnes) {
  const std::vector<std::tuple<const char*, std::set<std::pair<int, int>>>> shared = {
      {"greenie", {{1, 4}}},
      {"red_dragon", {{1, 9}}},
      {"twin", {{1, 4}, {2, 3}}},
  };
  for (const auto& [name, pairs] : shared) {
    const auto& fr = game::sprites::find(name)->getSheet().frames;
    for (std::size_t i = 0; i < fr.size(); ++i)
      for (std::size_t j = i + 1; j < fr.size(); ++j) {
        bool same = fr[i].x == fr[j].x && fr[i].y == fr[j].y && fr[i].width == fr[j].width &&
                    fr[i].height == fr[j].height;
        bool listed = pairs.count({static_cast<int>(i + 1), static_cast<int>(j + 1)}) > 0;
        EXPECT_EQ(same, listed) << name << " frames " << i + 1 << " and " << j + 1;
      }
  }
}

// The spike is the catalogue's complete example of the list form, and the
// key's three frames are untrimmed 256 x 256 side by side.
TEST(SheetRegistry, SpikeAndKeyLayoutsAreTheFixedOnes) {
  const auto& sp = game::sprites::spike::getSheet().frames;
  ASSERT_EQ(sp.size(), 3u);
  auto eq = [](const qm::SheetFrame& f, std::tuple<int, int, int, int, bool, int, int> w) {
    return std::tie(f.x, f.y, f.width, f.height, f.trimmed, f.sourceX, f.sourceY) == w;
  };
  EXPECT_TRUE(eq(sp[0], {1, 1, 32, 20, false, 0, 0}));
  EXPECT_TRUE(eq(sp[1], {35, 1, 30, 16, true, 1, 4}));
  EXPECT_TRUE(eq(sp[2], {35, 19, 28, 10, true, 2, 10}));
  EXPECT_EQ(sp[1].sourceWidth, 32);
  EXPECT_EQ(sp[2].sourceHeight, 20);
  const auto& k = game::sprites::key::getSheet().frames;
  ASSERT_EQ(k.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(eq(k[i], {1 + 258 * i, 1, 256, 256, false, 0, 0})) << "key frame " << i + 1;
  }
  // The slug is the one grid sheet with a fractional frame width.
  EXPECT_DOUBLE_EQ(game::sprites::slug::getSheet().frameWidth, 104.5);
}

}  // namespace
