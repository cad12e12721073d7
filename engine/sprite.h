// Image sheets and animated sprites.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"

namespace qm {

struct SheetFrame {            // one frame of a list-form sheet, in image pixels
  int x = 0, y = 0, width = 0, height = 0;   // packed rectangle inside the image
  bool trimmed = false;                      // true when the source fields below are set
  int sourceX = 0, sourceY = 0;              // offset of the packed rect inside the untrimmed frame
  int sourceWidth = 0, sourceHeight = 0;     // untrimmed frame size
};

struct SheetLayout {
  bool grid = true;                 // grid form: frames cut left to right in one row
  double frameWidth = 0;            // grid: may be fractional (104.5)
  double frameHeight = 0;
  int numFrames = 0;                // grid: frame count; list: frames.size()
  int sheetContentWidth = 0, sheetContentHeight = 0;   // whole image size
  std::vector<SheetFrame> frames;   // list form only
};

enum class LoopDirection { Forward, Bounce };   // Bounce = there-and-back

struct Sequence {
  std::string name;
  std::vector<int> frames;   // 1-based frame numbers, may repeat
  int time = 0;              // ms for one pass over the list
  LoopDirection loopDirection = LoopDirection::Forward;
  int loopCount = 0;         // 0 = endless
};

// A frame resolved to texture coordinates and its place in the untrimmed frame.
struct ResolvedFrame {
  double u = 0, v = 0, uw = 0, vh = 0;   // source rectangle in image pixels
  double offX = 0, offY = 0;             // where it is drawn inside the frame
  double w = 0, h = 0;                   // drawn size (the packed rect)
  double frameW = 0, frameH = 0;         // untrimmed frame size
};

class ImageSheet {
 public:
  // Loads "sprites/NAME.png" (any path relative to the resource directory).
  // A layout that disagrees with the image (size, frames outside it) is
  // logged and the sheet is still usable.
  static std::shared_ptr<ImageSheet> load(const std::string& path, const SheetLayout& layout);
  int frameCount() const { return static_cast<int>(frames_.size()); }
  const ResolvedFrame& frame(int number) const;   // 1-based; clamped
  const std::shared_ptr<Texture>& texture() const { return tex_; }
  const SheetLayout& layout() const { return layout_; }

 private:
  std::shared_ptr<Texture> tex_;
  SheetLayout layout_;
  std::vector<ResolvedFrame> frames_;
};

// A sprite: shows one entry of its current sequence. A new sprite shows
// entry 1 of the first sequence and is paused. Its size is the untrimmed
// size of the frame shown. Each entry shows for time / entries ms; a
// Bounce loop runs 1..N..1. A finite sequence rests where its last loop
// ends (entry N forward, entry 1 bounce); play() then starts it over.
class Sprite : public DisplayObject {
 public:
  Sprite(std::shared_ptr<ImageSheet> sheet, std::vector<Sequence> sequences);
  ~Sprite() override;
  void play();                 // animate from the current entry
  void pause();                // stop on the current entry
  void setSequence(const std::string& name);   // entry 1 of that sequence, paused
  void setFrame(int entry);    // show entry (1-based) at once; keeps playing if playing
  int frame() const { return entry_; }         // current entry, 1-based
  int sheetFrame() const;                      // frame number shown
  const ResolvedFrame& currentFrame() const;   // what the renderer draws
  bool isPlaying() const { return playing_; }
  // True once a finite sequence has run all its loops (until played or set again).
  bool isFinished() const { return finished_; }
  const Sequence& sequence() const { return seqs_[seq_]; }
  const ImageSheet& sheet() const { return *sheet_; }
  double width() const override;
  double height() const override;
  // Advance the animation by `ms` (called by the frame loop).
  void advance(double ms);

 private:
  friend void advanceSprites(Group& root, double ms);
  double entryMs() const;      // how long one entry shows
  int periodEntries() const;   // entry periods in one loop
  // Keeps playing_ and the frame loop's list of playing sprites in step.
  void setPlaying(bool on);
  static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
  std::size_t listed_ = kNotListed;   // index in that list
  std::shared_ptr<ImageSheet> sheet_;
  std::vector<Sequence> seqs_;
  std::size_t seq_ = 0;
  int entry_ = 1;
  bool playing_ = false;
  double elapsed_ = 0;     // ms since the current loop began
  // Below this elapsed_ the entry shown stays and the loop goes on: an
  // advance only counts the time (0 = work it out at the next advance).
  double steadyUntil_ = 0;
  int loopsDone_ = 0;
  bool finished_ = false;
};

// Frame loop: advance every playing sprite in the tree under `root` by `ms`
// (the order among sprites does not matter: each advances on its own).
void advanceSprites(Group& root, double ms);

}  // namespace qm
