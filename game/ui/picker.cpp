// Placeholder scene "picker": an empty screen until the real one is built.
#include "engine/engine.h"
#include "game/ui/screens.h"

namespace game {

void register_picker() {
  qm::engine().scenes().registerScene("picker", [] { return std::make_unique<qm::Scene>(); });
}

}  // namespace game
