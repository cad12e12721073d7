// Placeholder scene "cave": an empty screen until the real one is built.
#include "engine/engine.h"
#include "game/ui/screens.h"

namespace game {

void register_cave() {
  qm::engine().scenes().registerScene("cave", [] { return std::make_unique<qm::Scene>(); });
}

}  // namespace game
