// Registration of the game's scenes with the engine's scene manager.
// start() calls every register_* once; each adds one named scene factory.
#pragma once

namespace game {

void register_splash();   // "splash"
void register_menu();     // "menu"
void register_picker();   // "picker"
void register_share();    // "share" (the info screen)
void register_hooray();   // "hooray" (the completion screen)
void register_bridge();   // "bridge"
void register_cave();     // "cave"

inline void register_all_scenes() {
  register_splash();
  register_menu();
  register_picker();
  register_share();
  register_hooray();
  register_bridge();
  register_cave();
}

}  // namespace game
