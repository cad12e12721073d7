// Registration of the game's scenes with the engine's scene manager.
// start() calls every register_* once; each adds one named scene factory.
#pragma once

namespace qm {
class Engine;
}

namespace game {

void register_splash(qm::Engine& eng);   // "splash"
void register_menu(qm::Engine& eng);     // "menu"
void register_picker(qm::Engine& eng);   // "picker"
void register_share(qm::Engine& eng);    // "share" (the info screen)
void register_hooray(qm::Engine& eng);   // "hooray" (the completion screen)
void register_bridge(qm::Engine& eng);   // "bridge"
void register_cave(qm::Engine& eng);     // "cave"

inline void register_all_scenes(qm::Engine& eng) {
  register_splash(eng);
  register_menu(eng);
  register_picker(eng);
  register_share(eng);
  register_hooray(eng);
  register_bridge(eng);
  register_cave(eng);
}

}  // namespace game
