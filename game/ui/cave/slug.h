// The slug: it comes out of the ground at a random spot, chases the hero
// for three to four clock seconds (the only time it has a body and can
// kill), goes back in and comes out again elsewhere.
#pragma once
#include <cstdint>

#include "engine/engine.h"
#include "game/ui/cave/creature.h"
#include "game/ui/play/lifetime.h"
#include "game/ui/play/sheets.h"
#include "game/util/level_mapper.h"

namespace cave {

// In the ground -> coming out (grows) -> the chase -> going in (shrinks)
// -> wait (until the shrinking ends) -> in the ground again.
enum class SlugState { InTheGround, ComingOut, TheChase, GoingIn, Wait };
const char* to_string(SlugState s);

class Slug : public FloorCreature {
 public:
  static constexpr const char* kKiller = "slug";
  static bool in(const level_mapper::LevelRow& row) { return row.num_of_slugs_in_cave > 0; }

  // gfx_slug in `view`, in the ground. It draws its spots from the engine's
  // random numbers, times its chase by the wall clock, and grows and
  // shrinks by the engine's tweens.
  Slug(qm::Engine& engine, qm::Physics& physics, play::Sheets& sheets, qm::Group& view,
       const level_mapper::LevelRow& row, Area area);
  Slug(const Slug&) = delete;
  Slug& operator=(const Slug&) = delete;

  // In the middle of the lower floor, its crawl playing.
  void place();
  // One frame of its cycle with the hero at `hero`; facing the hero's side.
  // The cave ticks it only while the hero is alive and not through the exit.
  void tick(const qm::DisplayObject& hero);
  // Back in the ground at once (a retry): a growing or shrinking under way
  // stops and never finishes, and it loses its body.
  void reset();

  SlugState state() const { return state_; }

 private:
  void comeOut(double facing);
  void chase(const qm::DisplayObject& hero, double facing);
  void goIn(double facing);

  qm::Engine& engine_;
  Area area_;
  double speed_;
  SlugState state_ = SlugState::InTheGround;
  std::int64_t surfacedAt_ = 0;   // wall-clock second the chase began
  play::Lifetime change_;         // the growing or shrinking under way
};

}  // namespace cave
