// What both play screens share about the hero: its two scales and which way
// it faces.
#pragma once
#include <optional>

namespace play {

// The hero's scale while it waits in the entry door, and once in play.
inline constexpr double kWaitScale = 0.16;
inline constexpr double kPlayScale = 0.25;

// Which way the hero faces; None until play has set a way.
enum class Facing { None, Left, Right };

inline const char* to_string(Facing f) {
  switch (f) {
    case Facing::Left: return "left";
    case Facing::Right: return "right";
    default: return "";
  }
}

// The facing rule of a drag: each move of the finger is compared with the
// previous move of any drag of this visit. Moving left turns the hero left
// when it stands at least 5 units right of the previous touch; moving right
// turns it right when it stands at most 5 units right of it. The first move
// of a visit only records its x.
class FacingRule {
 public:
  // The facing after a move to `touchX` with the hero's centre at `heroX`.
  Facing move(double touchX, double heroX, Facing current) {
    Facing f = current;
    if (last) {
      const double ahead = heroX - *last;   // how far the hero stands right of the last touch
      if (touchX < *last && ahead >= 5)
        f = Facing::Left;
      else if (touchX > *last && ahead <= 5)
        f = Facing::Right;
    }
    last = touchX;
    return f;
  }
  void reset() { last.reset(); }

  std::optional<double> last;   // x of the previous move, content units
};

}  // namespace play
