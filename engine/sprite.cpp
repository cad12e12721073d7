// Image sheets and animated sprites (see sprite.h).
//
// Timing: a sequence of N entries and duration T shows each entry for T / N
// ms. Forward runs entries 1..N per loop. Bounce runs 1..N and back to 1,
// which is 2N - 2 entry periods per loop (the closing 1 is the next loop's
// opening 1); a finite bounce therefore comes to rest on entry 1 and a
// finite forward sequence on entry N.
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/texture.h"

namespace qm {

namespace {

constexpr double kStepMs = 1000.0 / 60.0;
constexpr double kEps = 1e-9;

// Every playing sprite (of every stage): the frame loop advances these
// rather than walking the whole display tree for them.
std::vector<Sprite*>& playingSprites() {
  static std::vector<Sprite*> list;
  return list;
}

std::vector<ResolvedFrame> resolve(const std::string& path, const SheetLayout& l) {
  std::vector<ResolvedFrame> out;
  if (l.grid) {
    // Grid form: left to right, then top to bottom. Frame i starts at the
    // exact position i * frameWidth, fractional widths included: the
    // renderer samples with floating-point texture coordinates, so a
    // 104.5-wide frame is cut at 0, 104.5, 209, 313.5 rather than rounded.
    if (l.frameWidth <= 0 || l.frameHeight <= 0 || l.numFrames <= 0) {
      log("sprite", path + ": grid sheet needs a frame size and a frame count");
      return out;
    }
    int perRow = l.numFrames;
    if (l.sheetContentWidth > 0)
      perRow = std::max(1, static_cast<int>(std::floor(l.sheetContentWidth / l.frameWidth + 1e-6)));
    for (int i = 0; i < l.numFrames; ++i) {
      ResolvedFrame f;
      f.u = (i % perRow) * l.frameWidth;
      f.v = (i / perRow) * l.frameHeight;
      f.uw = f.w = f.frameW = l.frameWidth;
      f.vh = f.h = f.frameH = l.frameHeight;
      out.push_back(f);
    }
    return out;
  }
  for (const SheetFrame& s : l.frames) {
    ResolvedFrame f;
    f.u = s.x;
    f.v = s.y;
    f.uw = f.w = s.width;
    f.vh = f.h = s.height;
    if (s.trimmed) {
      f.offX = s.sourceX;
      f.offY = s.sourceY;
      f.frameW = s.sourceWidth;
      f.frameH = s.sourceHeight;
    } else {
      f.frameW = s.width;
      f.frameH = s.height;
    }
    out.push_back(f);
  }
  if (out.empty()) log("sprite", path + ": list sheet has no frames");
  return out;
}

}  // namespace

// ---- ImageSheet -------------------------------------------------------------

std::shared_ptr<ImageSheet> ImageSheet::load(const std::string& path, const SheetLayout& layout) {
  auto sheet = std::make_shared<ImageSheet>();
  sheet->layout_ = layout;
  sheet->frames_ = resolve(path, layout);
  if (!layout.grid && layout.numFrames > 0 &&
      layout.numFrames != static_cast<int>(layout.frames.size()))
    log("sprite", path + ": frame count " + std::to_string(layout.numFrames) + " but " +
                      std::to_string(layout.frames.size()) + " frames listed");
  if (layout.sheetContentWidth > 0 && layout.sheetContentHeight > 0) {
    for (std::size_t i = 0; i < sheet->frames_.size(); ++i) {
      const ResolvedFrame& f = sheet->frames_[i];
      if (f.u < 0 || f.v < 0 || f.u + f.uw > layout.sheetContentWidth + 1e-6 ||
          f.v + f.vh > layout.sheetContentHeight + 1e-6) {
        log("sprite", path + ": frame " + std::to_string(i + 1) + " lies outside the " +
                          std::to_string(layout.sheetContentWidth) + "x" +
                          std::to_string(layout.sheetContentHeight) + " image");
        break;
      }
    }
  }
  sheet->tex_ = loadTexture(path);
  // A missing picture is reported by the texture itself (and drawn as a
  // placeholder); a picture of another size than the layout says is ours.
  // The size comes from the file's header: nothing is decoded until drawn.
  Texture& t = *sheet->tex_;
  const int tw = t.width(), th = t.height();
  if (!t.failedSoFar() && layout.sheetContentWidth > 0 && layout.sheetContentHeight > 0 &&
      (tw != layout.sheetContentWidth || th != layout.sheetContentHeight))
    log("sprite", path + ": the image is " + std::to_string(t.width()) + "x" +
                      std::to_string(t.height()) + ", the layout says " +
                      std::to_string(layout.sheetContentWidth) + "x" +
                      std::to_string(layout.sheetContentHeight));
  return sheet;
}

const ResolvedFrame& ImageSheet::frame(int number) const {
  static const ResolvedFrame kNone;
  if (frames_.empty()) return kNone;
  number = std::clamp(number, 1, static_cast<int>(frames_.size()));
  return frames_[static_cast<std::size_t>(number - 1)];
}

// ---- Sprite -----------------------------------------------------------------

Sprite::Sprite(std::shared_ptr<ImageSheet> sheet, std::vector<Sequence> sequences)
    : DisplayObject(Kind::Sprite), sheet_(std::move(sheet)), seqs_(std::move(sequences)) {
  if (!sheet_) sheet_ = std::make_shared<ImageSheet>();
  if (seqs_.empty()) {
    Sequence all;
    all.name = "default";
    for (int i = 1; i <= std::max(1, sheet_->frameCount()); ++i) all.frames.push_back(i);
    seqs_.push_back(all);
  }
  for (Sequence& s : seqs_) {
    if (s.frames.empty()) s.frames.push_back(1);
    const int n = sheet_->frameCount();
    for (int f : s.frames) {
      if (n > 0 && (f < 1 || f > n)) {
        log("sprite", "sequence \"" + s.name + "\" shows frame " + std::to_string(f) + " of a " +
                          std::to_string(n) + "-frame sheet");
        break;
      }
    }
  }
}

Sprite::~Sprite() { setPlaying(false); }

void Sprite::setPlaying(bool on) {
  playing_ = on;
  auto& list = playingSprites();
  if (on && listed_ == kNotListed) {
    listed_ = list.size();
    list.push_back(this);
  } else if (!on && listed_ != kNotListed) {
    Sprite* last = list.back();
    list[listed_] = last;
    last->listed_ = listed_;
    list.pop_back();
    listed_ = kNotListed;
  }
}

double Sprite::entryMs() const {
  const Sequence& s = seqs_[seq_];
  if (s.time <= 0) return kStepMs;
  return static_cast<double>(s.time) / static_cast<double>(s.frames.size());
}

int Sprite::periodEntries() const {
  const Sequence& s = seqs_[seq_];
  int n = static_cast<int>(s.frames.size());
  if (s.loopDirection == LoopDirection::Bounce && n > 1) return 2 * n - 2;
  return n;
}

void Sprite::play() {
  if (finished_) {
    // A finite sequence that has run out starts over.
    finished_ = false;
    entry_ = 1;
    elapsed_ = 0;
  } else if (!playing_) {
    elapsed_ = (entry_ - 1) * entryMs();
  }
  if (!playing_) loopsDone_ = 0;
  steadyUntil_ = 0;
  setPlaying(true);
}

void Sprite::pause() { setPlaying(false); }

void Sprite::setSequence(const std::string& name) {
  for (std::size_t i = 0; i < seqs_.size(); ++i) {
    if (seqs_[i].name == name) {
      seq_ = i;
      entry_ = 1;
      elapsed_ = 0;
      loopsDone_ = 0;
      steadyUntil_ = 0;
      setPlaying(false);
      finished_ = false;
      return;
    }
  }
  log("sprite", "no sequence \"" + name + "\"");
}

void Sprite::setFrame(int entry) {
  int n = static_cast<int>(seqs_[seq_].frames.size());
  entry_ = std::clamp(entry, 1, n);
  elapsed_ = (entry_ - 1) * entryMs();   // continue forwards from this entry
  steadyUntil_ = 0;
  finished_ = false;
}

int Sprite::sheetFrame() const { return seqs_[seq_].frames[static_cast<std::size_t>(entry_ - 1)]; }

const ResolvedFrame& Sprite::currentFrame() const { return sheet_->frame(sheetFrame()); }

double Sprite::width() const { return currentFrame().frameW; }
double Sprite::height() const { return currentFrame().frameH; }

void Sprite::advance(double ms) {
  if (!playing_) return;
  if (!(ms > 0)) return;   // also NaN
  elapsed_ += ms;
  if (elapsed_ < steadyUntil_) return;
  const Sequence& s = seqs_[seq_];
  const int n = static_cast<int>(s.frames.size());
  const double d = entryMs();
  const int period = periodEntries();
  const double loopMs = d * period;
  if (elapsed_ + kEps >= loopMs) {
    const double passes = std::floor((elapsed_ + kEps) / loopMs);
    if (s.loopCount > 0 && loopsDone_ + passes >= s.loopCount) {
      // The last loop is over: rest on the entry where it ends.
      entry_ = (s.loopDirection == LoopDirection::Bounce && n > 1) ? 1 : n;
      setPlaying(false);
      finished_ = true;
      loopsDone_ = s.loopCount;
      elapsed_ = 0;
      return;
    }
    if (s.loopCount > 0) loopsDone_ += static_cast<int>(passes);
    elapsed_ = std::max(0.0, elapsed_ - passes * loopMs);
  }
  int k = static_cast<int>(std::floor(elapsed_ / d + kEps));
  k = std::clamp(k, 0, period - 1);
  entry_ = k < n ? k + 1 : 2 * n - 1 - k;
  // The entry period k ends where elapsed / d + kEps reaches k + 1, the
  // loop where elapsed + kEps reaches loopMs. Until a little before both
  // (by far more than a rounding error), the sums above give this same
  // entry and no loop end, so the advances in between only count time.
  steadyUntil_ = std::min((k + 1 - 2 * kEps) * d, loopMs - 2 * kEps) * (1 - 1e-12);
}

void advanceSprites(Group& root, double ms) {
  auto& list = playingSprites();
  for (std::size_t i = 0; i < list.size();) {
    Sprite* s = list[i];
    const DisplayObject* p = s;
    while (p && p != &root) p = p->parent();
    if (p) s->advance(ms);
    // A sprite whose last loop just ended left the list and the last one
    // took its place: that one has not been advanced yet.
    if (i < list.size() && list[i] == s) ++i;
  }
}

}  // namespace qm
