// The heads-up display of both play screens: ribbon, menu button, five
// backers, icons and counters, level label. Lives in the root layer.
#pragma once
#include <functional>

#include "engine/display.h"

namespace qm {
class Engine;
}
#include "game/ui/play/counts.h"

namespace play {

class Hud {
 public:
  // Builds every object (transparent) in the root layer; level label "1 : 1",
  // counters "x0". Names: gfx_ribbon, gfx_menu_button, gfx_backer_1..5,
  // gfx_apple_icon, gfx_cherry_icon, gfx_coin_icon, gfx_gem_icon, gfx_key_icon,
  // apples_counter, cherries_counter, coins_counter, gems_counter,
  // keys_counter, level_label.
  void create(qm::Engine& engine);
  // Opacity a for everything; the ribbon gets a * 0.5 when a > 0.
  void show(double a);
  void setLevel(int level);          // "world : stage"
  void update(const Counts& c);      // "x" + count
  // Labels and counters opaque, ribbon 0.5 (show, after the transition).
  void reveal();
  qm::DisplayObject* menuButton() const;
  // Menu-button tap handler (the screen decides when it is accepted).
  void setOnMenu(std::function<void()> fn);
  void destroy();                    // removes every object
  bool exists() const;

 private:
  struct Objects;
  std::shared_ptr<Objects> o_;
};

}  // namespace play
