// Particle effects: item bursts (dying with items) and the bridge's ambient haze.
#pragma once
#include "engine/particles.h"

namespace qm {
class Engine;
}

namespace fx {
// The engine the effects live on (null: none; game::reset_services() gives it).
void bind(qm::Engine* eng);
// One burst of n particles from the counter of that kind, 250 ms after the call.
void flutter_coins(int n);
void flutter_gems(int n);
void flutter_keys(int n);
void flutter_cherries(int n);
void flutter_apples(int n);
// The haze of the bridge: soft glowing specks, one at a time, additive,
// tinted in world 1's colours.
qm::EmitterSettings ambient_settings();
// The bridge's ambient emitter (the haze in the world's three colours,
// scale 0.1) in `parent`, idle. Destroy with the engine's particles().destroy().
qm::EmitterId make_ambient(qm::Group* parent, int world);
// The ambient emitter's point for this frame: y = 0.9 H, x = 0.2 W + r 0.65 W
// (0.15 W + r 0.65 W on mirrored levels), r uniform in [0, 1) from the run's
// random generator; W x H is the content area. An emitter that is gone is
// left alone (and draws nothing).
void place_ambient(qm::EmitterId e, bool mirrored, double W, double H);
// The three tint colours of the ambient specks of a world 1..5.
std::vector<qm::Color> ambient_colours(int world);
qm::Group* group();      // the fx group in the root layer (created on first use)
qm::Emitter* emitter(const char* kind);   // "coins", "gems", ... (tests)
}  // namespace fx
