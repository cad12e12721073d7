// Placeholder scene "menu": an empty screen until the real one is built.
#include "engine/engine.h"
#include "game/ui/screens.h"

namespace game {

void register_menu() {
  qm::engine().scenes().registerScene("menu", [] { return std::make_unique<qm::Scene>(); });
}

}  // namespace game
