// Placeholder scene "hooray": an empty screen until the real one is built.
#include "engine/engine.h"
#include "game/ui/screens.h"

namespace game {

void register_hooray() {
  qm::engine().scenes().registerScene("hooray", [] { return std::make_unique<qm::Scene>(); });
}

}  // namespace game
