// The dragon: it flies to and fro along the top of the screen, above the
// cave's view (in the stage's root layer), and throws the fireballs (see
// launcher.h). Its look goes by world and level; the row says whether it
// shows at all. It has no body: only its fireballs kill.
#pragma once
#include "engine/sprite.h"
#include "game/ui/cave/creature.h"
#include "game/ui/play/sheets.h"
#include "game/util/level_mapper.h"

namespace cave {

class Dragon {
 public:
  // gfx_dragon in `layer` (the root layer), hidden, at its height. Built on
  // every level; shown only where the row makes it visible.
  Dragon(play::Sheets& sheets, qm::Group& layer, const level_mapper::LevelRow& row, int level, int world,
         Area area);

  // The sheet of the dragon's look on `level` of `world`.
  static const char* sheet_of(int level, int world);

  // At the left edge, flying right, wings going.
  void place();
  // One frame of its flight: 5 units a frame, turning about at the
  // screen's sides; the tilting kinds lean into their way. Once the hero
  // has left the door it is in sight unless the hero is dead (or the row
  // hides it).
  void tick(bool heroWaiting, bool heroDead);
  // In sight, where the row makes it visible.
  void appear();
  // Out of sight (a death, the screen going), while its sprite is there.
  void hide();
  // Its sprite goes from the root layer (the cave has gone).
  void remove();

  const qm::Sprite& sprite() const { return *raw_; }

 private:
  Area area_;
  double speed_ = 5;   // units per frame, signed: the way it flies
  bool visible_;       // the row's: does it show on this level
  bool tilts_ = false;
  qm::Ref<qm::Sprite> sprite_;   // in the root layer, which outlives the cave's view
  qm::Sprite* raw_ = nullptr;    // the same object, for the tick
};

}  // namespace cave
