// Particle effects: item bursts (dying with items) and the bridge's ambient haze.
#pragma once
#include "engine/particles.h"

namespace fx {
// One burst of n particles from the counter of that kind, 250 ms after the call.
void flutter_coins(int n);
void flutter_gems(int n);
void flutter_keys(int n);
void flutter_cherries(int n);
void flutter_apples(int n);
// The bridge's ambient emitter (preset "evil", the world's three colours,
// scale 0.1) in `parent`, idle. Destroy with qm::engine().particles().destroy().
qm::Emitter* make_ambient(qm::Group* parent, int world);
qm::Group* group();      // the fx group in the root layer (created on first use)
qm::Emitter* emitter(const char* kind);   // "coins", "gems", ... (tests)
}  // namespace fx
