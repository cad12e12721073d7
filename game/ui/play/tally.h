// The exit tally of both play screens, in the root layer: carrying_text,
// world_bonus_text, points_text, divider, total_value, gfx_total, gfx_shade.
#pragma once
#include <functional>

#include "engine/display.h"

namespace qm {
class Engine;
}
#include "game/ui/play/counts.h"

namespace play {

class Tally {
 public:
  void create(qm::Engine& engine);// all transparent, in the root layer
  // Runs the tally: draws `hero` into the door at (doorX, doorY + 5), adds
  // counts.sum() * world to `total` (stored at once, with the counts), and
  // calls `done` when the carrying text has gone (2750 ms).
  void run(const Counts& counts, int world, qm::DisplayObject* hero, double doorX, double doorY,
           std::function<void()> done);
  void hide();                  // total backer, shade, texts, total value transparent
  void destroy();
  bool exists() const;

 private:
  // The tally's display, once the score is stored.
  void show(int sum, int world, long long points, long long newTotal, qm::DisplayObject* hero,
            double doorX, double doorY, std::function<void()> done);

  struct Objects;
  std::shared_ptr<Objects> o_;
};

}  // namespace play
