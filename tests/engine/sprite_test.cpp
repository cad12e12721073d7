// Image sheets (grid and list form) and sprite sequences: entry counting,
// there-and-back passes, loop counts, timing over real frame steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/display.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "tests/temp_dir.h"

namespace qm {
namespace {

constexpr double kStep = 1000.0 / 60.0;

std::shared_ptr<ImageSheet> gridSheet(double fw, double fh, int n) {
  SheetLayout l;
  l.grid = true;
  l.frameWidth = fw;
  l.frameHeight = fh;
  l.numFrames = n;
  l.sheetContentWidth = static_cast<int>(fw * n + 0.5);
  l.sheetContentHeight = static_cast<int>(fh);
  return ImageSheet::load("sprites/test.png", l);
}

// The spike sheet: frame 1 untrimmed, frames 2 and 3 trimmed inside 32 x 20.
std::shared_ptr<ImageSheet> spikeSheet() {
  SheetLayout l;
  l.grid = false;
  l.sheetContentWidth = 66;
  l.sheetContentHeight = 30;
  l.frames = {{1, 1, 32, 20},
              {35, 1, 30, 16, true, 1, 4, 32, 20},
              {35, 19, 28, 10, true, 2, 10, 32, 20}};
  l.numFrames = 3;
  return ImageSheet::load("sprites/spike.png", l);
}

Sequence seq(std::vector<int> frames, int time, LoopDirection dir, int loops) {
  return Sequence{"s", std::move(frames), time, dir, loops};
}

std::vector<int> range(int a, int b) {
  std::vector<int> v;
  for (int i = a; i <= b; ++i) v.push_back(i);
  return v;
}

TEST(ImageSheet, GridFramesSitAtExactFractionalPositions) {
  auto slug = gridSheet(104.5, 79, 4);
  ASSERT_EQ(slug->frameCount(), 4);
  const double expected[] = {0, 104.5, 209, 313.5};
  for (int i = 1; i <= 4; ++i) {
    const ResolvedFrame& f = slug->frame(i);
    EXPECT_DOUBLE_EQ(f.u, expected[i - 1]) << "frame " << i;
    EXPECT_DOUBLE_EQ(f.uw, 104.5);
    EXPECT_DOUBLE_EQ(f.v, 0);
    EXPECT_DOUBLE_EQ(f.frameW, 104.5);
    EXPECT_DOUBLE_EQ(f.frameH, 79);
  }
  EXPECT_DOUBLE_EQ(slug->frame(4).u + slug->frame(4).uw, 418);   // ends on the image's edge
  // Out-of-range numbers clamp instead of reading past the list.
  EXPECT_DOUBLE_EQ(slug->frame(0).u, 0);
  EXPECT_DOUBLE_EQ(slug->frame(99).u, 313.5);
}

TEST(ImageSheet, GridWrapsToTheNextRowAtTheImageEdge) {
  SheetLayout l;
  l.frameWidth = 10;
  l.frameHeight = 8;
  l.numFrames = 5;
  l.sheetContentWidth = 30;   // three a row
  l.sheetContentHeight = 16;
  auto s = ImageSheet::load("sprites/two_rows.png", l);
  EXPECT_DOUBLE_EQ(s->frame(3).u, 20);
  EXPECT_DOUBLE_EQ(s->frame(4).u, 0);
  EXPECT_DOUBLE_EQ(s->frame(4).v, 8);
  EXPECT_DOUBLE_EQ(s->frame(5).u, 10);
}

TEST(ImageSheet, ListFramesKeepTheirTrimOffsetAndUntrimmedSize) {
  auto s = spikeSheet();
  const ResolvedFrame& raised = s->frame(1);
  EXPECT_DOUBLE_EQ(raised.w, 32);
  EXPECT_DOUBLE_EQ(raised.frameW, 32);
  EXPECT_DOUBLE_EQ(raised.offX, 0);
  const ResolvedFrame& retracted = s->frame(3);
  EXPECT_DOUBLE_EQ(retracted.u, 35);
  EXPECT_DOUBLE_EQ(retracted.v, 19);
  EXPECT_DOUBLE_EQ(retracted.w, 28);
  EXPECT_DOUBLE_EQ(retracted.h, 10);
  EXPECT_DOUBLE_EQ(retracted.offX, 2);
  EXPECT_DOUBLE_EQ(retracted.offY, 10);
  EXPECT_DOUBLE_EQ(retracted.frameW, 32);
  EXPECT_DOUBLE_EQ(retracted.frameH, 20);
}

TEST(ImageSheet, LayoutsThatDisagreeWithTheImageAreLoggedButUsable) {
  setConsoleEcho(false);
  takeEvents();
  SheetLayout outside;
  outside.grid = false;
  outside.sheetContentWidth = 20;
  outside.sheetContentHeight = 20;
  outside.frames = {{0, 0, 10, 10}, {15, 0, 10, 10}};   // the second pokes out
  auto s = ImageSheet::load("sprites/bad.png", outside);
  EXPECT_EQ(s->frameCount(), 2);
  SheetLayout empty;
  empty.numFrames = 0;
  auto e = ImageSheet::load("sprites/empty.png", empty);
  EXPECT_EQ(e->frameCount(), 0);
  EXPECT_DOUBLE_EQ(e->frame(1).frameW, 0);   // no frames: an empty frame, no crash
  Sprite sp(e, {});
  sp.play();
  sp.advance(1000);
  EXPECT_EQ(sp.frame(), 1);
  auto lines = takeEvents().console;
  EXPECT_GE(lines.size(), 2u);
  // A sequence naming frames the sheet lacks is reported and clamped.
  auto three = gridSheet(10, 10, 3);
  takeEvents();
  Sprite wrong(three, {seq({1, 7}, 200, LoopDirection::Forward, 0)});
  EXPECT_EQ(takeEvents().console.size(), 1u);
  wrong.setFrame(2);
  EXPECT_EQ(wrong.sheetFrame(), 7);
  EXPECT_DOUBLE_EQ(wrong.currentFrame().u, 20) << "drawn as the last frame";
  setConsoleEcho(true);
}

// The picture's real size is checked against the layout's sheet size.
TEST(ImageSheet, PictureOfTheWrongSizeIsReported) {
  namespace fs = std::filesystem;
  const qm_test::TempDir tmp("qm-sheet-size");
  const fs::path dir = tmp.path();
  fs::create_directories(dir / "sprites");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 32, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(IMG_SavePNG(s, (dir / "sprites/bat.png").c_str()), 0);
  SDL_FreeSurface(s);
  const std::string oldRoot = assetRoot();
  setAssetRoot(dir.string());
  setConsoleEcho(false);
  struct Case {
    int sheetW, sheetH;
    std::size_t lines;
  };
  for (const Case& c : {Case{128, 32, 0}, Case{130, 32, 1}, Case{128, 30, 1}}) {
    SheetLayout l;
    l.frameWidth = 32;
    l.frameHeight = 30;
    l.numFrames = 4;
    l.sheetContentWidth = c.sheetW;
    l.sheetContentHeight = c.sheetH;
    takeEvents();
    auto sheet = ImageSheet::load("sprites/bat.png", l);
    ASSERT_TRUE(sheet->texture());
    EXPECT_EQ(takeEvents().console.size(), c.lines) << c.sheetW << "x" << c.sheetH;
    EXPECT_EQ(sheet->frameCount(), 4);
  }
  setConsoleEcho(true);
  setAssetRoot(oldRoot);
  fs::remove_all(dir);
}

TEST(Sprite, StartsPausedOnEntryOneWithTheUntrimmedSize) {
  Sprite s(spikeSheet(), {Sequence{"up", {3, 2, 1, 1}, 500, LoopDirection::Bounce, 1}});
  EXPECT_EQ(s.frame(), 1);
  EXPECT_EQ(s.sheetFrame(), 3);   // entry 1 is the retracted spike, frame 3
  EXPECT_FALSE(s.isPlaying());
  EXPECT_DOUBLE_EQ(s.width(), 32);   // not the packed 28 x 10
  EXPECT_DOUBLE_EQ(s.height(), 20);
  s.advance(5000);
  EXPECT_EQ(s.frame(), 1) << "a paused sprite does not animate";
}

// Entries seen at the middle of each entry period, for a range of sequences.
TEST(Sprite, EntriesFollowTheLoopDirection) {
  struct Case {
    const char* what;
    Sequence s;
    std::vector<int> entries;   // entry at each period from the start
  };
  const Case cases[] = {
      {"forward", seq({1, 2, 3}, 300, LoopDirection::Forward, 0), {1, 2, 3, 1, 2, 3, 1}},
      {"bounce", seq({1, 2, 3}, 300, LoopDirection::Bounce, 0), {1, 2, 3, 2, 1, 2, 3, 2, 1}},
      {"bounce of two", seq({1, 2}, 200, LoopDirection::Bounce, 0), {1, 2, 1, 2, 1}},
      {"bounce of one", seq({4}, 100, LoopDirection::Bounce, 0), {1, 1, 1}},
      {"forward once", seq({1, 2, 3}, 300, LoopDirection::Forward, 1), {1, 2, 3, 3, 3}},
      {"bounce once", seq({1, 2, 3}, 300, LoopDirection::Bounce, 1), {1, 2, 3, 2, 1, 1, 1}},
      {"bounce twice", seq({1, 2, 3}, 300, LoopDirection::Bounce, 2), {1, 2, 3, 2, 1, 2, 3, 2, 1, 1}},
      {"forward twice", seq({5, 6}, 200, LoopDirection::Forward, 2), {1, 2, 1, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    Sprite sp(gridSheet(10, 10, 6), {c.s});
    const double d = static_cast<double>(c.s.time) / c.s.frames.size();
    sp.play();
    sp.advance(d / 2);
    std::vector<int> got;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      got.push_back(sp.frame());
      sp.advance(d);
    }
    EXPECT_EQ(got, c.entries) << c.what;
  }
}

// The spike's "up": retracted, half raised, eleven entries raised, and back,
// once; it must come to rest retracted, and its entries 1 and 2 are sheet
// frames 3 and 2.
TEST(Sprite, SpikeRunsOnceThereAndBackAndRestsRetracted) {
  std::vector<int> frames = {3, 2};
  for (int i = 0; i < 11; ++i) frames.push_back(1);
  Sprite spike(spikeSheet(), {Sequence{"up", frames, 500, LoopDirection::Bounce, 1}});
  spike.play();
  std::vector<int> entries;
  int last = 0;
  for (int i = 0; i < 120 && spike.isPlaying(); ++i) {
    spike.advance(kStep);
    if (spike.frame() != last) entries.push_back(last = spike.frame());
  }
  EXPECT_FALSE(spike.isPlaying());
  EXPECT_TRUE(spike.isFinished());
  EXPECT_EQ(spike.frame(), 1);
  EXPECT_EQ(spike.sheetFrame(), 3);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(*std::max_element(entries.begin(), entries.end()), 13);
  // Steps: 24 entry periods of 500/13 ms is 923 ms, 56 steps.
  spike.advance(10000);
  EXPECT_EQ(spike.frame(), 1) << "stays where the loop ended";

  // Playing again starts a fresh loop; setting an entry shows it at once.
  spike.play();
  EXPECT_TRUE(spike.isPlaying());
  spike.advance(500.0 / 13 * 1.5);
  EXPECT_EQ(spike.frame(), 2);
  spike.pause();
  spike.setFrame(2);
  EXPECT_EQ(spike.sheetFrame(), 2);
  EXPECT_DOUBLE_EQ(spike.width(), 32);
}

// Sequences that play once end where their loop ends.
TEST(Sprite, FiniteForwardSequencesRestOnTheirLastEntry) {
  // The dragon: frames 1-5 then 6 twice, 500 ms, once.
  Sprite dragon(gridSheet(170, 180, 9), {seq({1, 2, 3, 4, 5, 6, 6}, 500, LoopDirection::Forward, 1)});
  dragon.play();
  for (int i = 0; i < 29; ++i) dragon.advance(kStep);   // 483 ms: still going
  EXPECT_TRUE(dragon.isPlaying());
  EXPECT_EQ(dragon.frame(), 7);
  dragon.advance(kStep);   // 500 ms
  EXPECT_FALSE(dragon.isPlaying());
  EXPECT_EQ(dragon.frame(), 7);
  EXPECT_EQ(dragon.sheetFrame(), 6);
  // Played again from its resting place: a whole new pass from entry 1.
  dragon.play();
  dragon.advance(1);
  EXPECT_EQ(dragon.frame(), 1);
}

// The coin's "sparkle" shows frame 1 for 6/9 of each second: 40 of 60 steps.
TEST(Sprite, RepeatedEntriesHoldAFrameOverRealSteps) {
  std::vector<int> frames(6, 1);
  for (int f : range(2, 4)) frames.push_back(f);
  Sprite coin(gridSheet(64, 64, 4), {seq(frames, 1000, LoopDirection::Forward, 0)});
  coin.play();
  for (int second = 0; second < 3; ++second) {
    int onFirst = 0;
    for (int i = 0; i < 60; ++i) {
      onFirst += coin.sheetFrame() == 1;
      coin.advance(kStep);
    }
    EXPECT_EQ(onFirst, 40) << "second " << second;
  }
}

TEST(Sprite, SetFrameWhilePlayingContinuesFromThatEntry) {
  Sprite s(gridSheet(10, 10, 4), {seq({1, 2, 3, 4}, 400, LoopDirection::Forward, 0)});
  s.play();
  s.advance(50);
  s.setFrame(3);
  EXPECT_EQ(s.frame(), 3);
  EXPECT_TRUE(s.isPlaying());
  s.advance(100);
  EXPECT_EQ(s.frame(), 4);
  s.advance(100);
  EXPECT_EQ(s.frame(), 1);
  // Out-of-range entries clamp to the list.
  s.setFrame(0);
  EXPECT_EQ(s.frame(), 1);
  s.setFrame(9);
  EXPECT_EQ(s.frame(), 4);

  // A paused door shown by entry never moves on its own.
  Sprite door(gridSheet(59, 66, 2), {seq({1, 2}, 100, LoopDirection::Forward, 0)});
  door.setFrame(2);
  door.advance(1000);
  EXPECT_EQ(door.frame(), 2);
  EXPECT_FALSE(door.isPlaying());
}

TEST(Sprite, PauseAndPlayResumeFromTheCurrentEntry) {
  Sprite s(gridSheet(10, 10, 4), {seq({1, 2, 3, 4}, 400, LoopDirection::Bounce, 0)});
  s.play();
  s.advance(250);   // entry 3
  s.pause();
  EXPECT_EQ(s.frame(), 3);
  s.advance(1000);
  EXPECT_EQ(s.frame(), 3);
  s.play();
  s.advance(100);
  EXPECT_EQ(s.frame(), 4);
}

// A long stall (or a nonsense step) must neither hang nor lose the place.
TEST(Sprite, HugeAndInvalidStepsAreHandledInOneGo) {
  Sprite endless(gridSheet(10, 10, 3), {seq({1, 2, 3}, 300, LoopDirection::Forward, 0)});
  endless.play();
  endless.advance(1e15 + 150);   // 1e13 loops and half an entry... and then some
  EXPECT_TRUE(endless.isPlaying());
  EXPECT_GE(endless.frame(), 1);
  EXPECT_LE(endless.frame(), 3);
  endless.setFrame(2);
  endless.advance(std::nan(""));
  endless.advance(-50);
  EXPECT_EQ(endless.frame(), 2);
  Sprite once(gridSheet(10, 10, 3), {seq({1, 2, 3}, 300, LoopDirection::Bounce, 3)});
  once.play();
  once.advance(1e18);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_EQ(once.frame(), 1);
  // Within the loop count a big step lands in the right loop and entry.
  Sprite thrice(gridSheet(10, 10, 3), {seq({1, 2, 3}, 300, LoopDirection::Forward, 3)});
  thrice.play();
  thrice.advance(2 * 300 + 150);   // third loop, entry 2
  EXPECT_TRUE(thrice.isPlaying());
  EXPECT_EQ(thrice.frame(), 2);
  thrice.advance(150);
  EXPECT_FALSE(thrice.isPlaying());
  EXPECT_EQ(thrice.frame(), 3);
}

TEST(Sprite, SetSequenceSwitchesToItsFirstEntryPaused) {
  Sprite s(gridSheet(10, 10, 6),
           {Sequence{"walk", {1, 2, 3}, 300, LoopDirection::Forward, 0},
            Sequence{"jump", {6, 5}, 200, LoopDirection::Forward, 0}});
  s.play();
  s.advance(150);
  setConsoleEcho(false);
  s.setSequence("nosuch");   // logged, nothing changes
  setConsoleEcho(true);
  EXPECT_EQ(s.sequence().name, "walk");
  s.setSequence("jump");
  EXPECT_EQ(s.frame(), 1);
  EXPECT_EQ(s.sheetFrame(), 6);
  EXPECT_FALSE(s.isPlaying());
}

// Between two entry changes an advance only counts the time. Whatever the
// steps, a sprite must show the same entries, and end its loops at the same
// step, as one made to work its entry out afresh at every step (play() on
// a playing sprite only does that).
TEST(Sprite, AdvancesBetweenEntryChangesShowWhatTheWholeSumShows) {
  struct Case {
    const char* what;
    Sequence s;
    std::vector<double> steps;   // ms, used in turn
  };
  const Case cases[] = {
      {"seven entries a second, frame steps", seq(range(1, 7), 1000, LoopDirection::Forward, 0), {kStep}},
      {"bounce, uneven steps", seq(range(1, 5), 700, LoopDirection::Bounce, 0), {kStep, 3, 40, 0.5}},
      {"entries of exactly two steps", seq({1, 2, 3}, 100, LoopDirection::Forward, 0), {kStep}},
      {"finite bounce", seq({3, 2, 1, 1, 1, 1, 1, 1}, 500, LoopDirection::Bounce, 3), {kStep}},
      {"finite forward, long steps", seq(range(1, 6), 900, LoopDirection::Forward, 4), {kStep, 250, 1}},
      {"no time given", seq({1, 2}, 0, LoopDirection::Forward, 0), {kStep, 5}},
  };
  for (const Case& c : cases) {
    auto sheet = gridSheet(10, 10, 8);
    Sprite quick(sheet, {c.s}), whole(sheet, {c.s});
    quick.play();
    whole.play();
    for (int i = 0; i < 3000; ++i) {
      const double ms = c.steps[static_cast<std::size_t>(i) % c.steps.size()];
      if (whole.isPlaying()) whole.play();
      quick.advance(ms);
      whole.advance(ms);
      ASSERT_EQ(quick.frame(), whole.frame()) << c.what << ", step " << i;
      ASSERT_EQ(quick.isPlaying(), whole.isPlaying()) << c.what << ", step " << i;
      ASSERT_EQ(quick.isFinished(), whole.isFinished()) << c.what << ", step " << i;
      if (i == 1500) {   // a jump mid-way: both carry on from the entry set
        quick.setFrame(2);
        whole.setFrame(2);
      }
    }
  }
}

TEST(Sprite, AdvanceSpritesReachesNestedGroups) {
  Group root;
  Group* inner = root.make<Group>();
  auto sheet = gridSheet(10, 10, 3);
  Sprite* a = root.make<Sprite>(sheet, std::vector<Sequence>{seq({1, 2, 3}, 300, LoopDirection::Forward, 0)});
  Sprite* b = inner->make<Sprite>(sheet, std::vector<Sequence>{seq({1, 2, 3}, 300, LoopDirection::Forward, 0)});
  a->play();
  b->play();
  advanceSprites(root, 150);
  EXPECT_EQ(a->frame(), 2);
  EXPECT_EQ(b->frame(), 2);
}

}  // namespace
}  // namespace qm
