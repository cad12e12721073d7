// Placeholder scene "splash": an empty screen until the real one is built.
#include "engine/engine.h"
#include "game/ui/screens.h"

namespace game {

void register_splash() {
  qm::engine().scenes().registerScene("splash", [] { return std::make_unique<qm::Scene>(); });
}

}  // namespace game
