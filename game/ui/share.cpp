// Placeholder scene "share": an empty screen until the real one is built.
#include "engine/engine.h"
#include "game/ui/screens.h"

namespace game {

void register_share() {
  qm::engine().scenes().registerScene("share", [] { return std::make_unique<qm::Scene>(); });
}

}  // namespace game
