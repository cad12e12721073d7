// Placeholder scene "bridge": an empty screen until the real one is built.
#include "engine/engine.h"
#include "game/ui/screens.h"

namespace game {

void register_bridge() {
  qm::engine().scenes().registerScene("bridge", [] { return std::make_unique<qm::Scene>(); });
}

}  // namespace game
