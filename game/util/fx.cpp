// The fx group and its five item emitters (created once, kept for the run),
// and the bridge's ambient emitter.
#include "game/util/fx.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"

namespace fx {

namespace {

enum Kind { kCoins, kGems, kCherries, kApples, kKeys, kKinds };

struct ItemSpec {
  const char* kind;
  const char* image;
  double size;        // units, square
  bool cycling;       // cycling directions (else a random whole degree 1..360)
  double x, y;        // emitter point as fractions of W and H
};
constexpr std::array<ItemSpec, kKinds> kItems = {{
    {"coins", "gfx/coin.png", 10, false, 0.45, 0.1},
    {"gems", "gfx/gem.png", 13, true, 0.6, 0.1},
    {"cherries", "gfx/cherry.png", 20, true, 0.3, 0.1},
    {"apples", "gfx/apple.png", 20, true, 0.15, 0.1},
    {"keys", "gfx/key.png", 18, true, 0.75, 0.1},
}};

constexpr double kBurstDelayMs = 250;

qm::EmitterSettings item_settings(const ItemSpec& s) {
  qm::EmitterSettings e;
  e.image = s.image;
  e.imageWidth = e.imageHeight = s.size;
  e.radius = 25;
  e.particlesPerBurst = 3;
  e.interval = kBurstDelayMs;
  e.startAlpha = 0;
  e.fadeIn = 0;
  e.hold = 0;
  e.fadeOut = 1000;
  e.speed = 0.15;
  e.gravity = 0.15;
  e.scale = 1;
  e.scaleRate = 1;
  e.tints.clear();
  e.blend = qm::BlendMode::Normal;
  if (s.cycling) {
    // Every whole degree 0..360 (361 entries); the cursor moves 92 on per particle.
    e.randomDirections = false;
    e.directions.resize(361);
    for (int d = 0; d <= 360; ++d) e.directions[d] = d;
    e.cursorStep = 92;
    e.randomRotation = true;
  } else {
    e.randomDirections = true;
    e.dirMin = 1;
    e.dirMax = 360;
    e.wholeDegrees = true;
    e.randomRotation = false;
  }
  return e;
}

struct State {
  qm::Engine* eng = nullptr;   // bind()
  qm::Ref<qm::Group> group;
  std::array<qm::EmitterId, kKinds> emitters{};
};
State& st() {
  static State s;
  return s;
}

qm::Engine& engine() {
  if (!st().eng) {
    std::fprintf(stderr, "fx: an effect was asked for before the game's start gave the services an engine\n");
    std::abort();
  }
  return *st().eng;
}

// The fx group and its emitters, made on first use (and again if an earlier
// engine of this process took them away).
State& ready() {
  State& s = st();
  qm::Engine& eng = engine();
  bool ok = static_cast<bool>(s.group);
  for (qm::EmitterId e : s.emitters) ok = ok && eng.particles().alive(e);
  if (ok) return s;
  qm::Group* g = s.group.get();
  if (!g) {   // a new group: emitters left in a removed one are of no use
    for (qm::EmitterId& e : s.emitters) {
      eng.particles().destroy(e);
      e = {};
    }
    g = eng.stage().root().make<qm::Group>();
    g->name = "fx_group";
    s.group = g;
  }
  for (int i = 0; i < kKinds; ++i)
    if (!eng.particles().alive(s.emitters[i]))
      s.emitters[i] = eng.particles().newEmitter(g, item_settings(kItems[i]))->id();
  return s;
}

// One burst of n particles of kind k, released 250 ms after the call from
// the counter's point. The emitter is not cycled with start/stop: a timer
// releases exactly one burst, so the burst cannot race the stop.
void flutter(Kind k, int n) {
  if (n <= 0) return;
  n = std::min(n, 99);
  State& s = ready();
  qm::Engine& eng = engine();
  const qm::ContentArea& area = eng.content();
  qm::Emitter* e = eng.particles().get(s.emitters[k]);
  e->x = kItems[k].x * area.W;
  e->y = kItems[k].y * area.H;
  e->settings.particlesPerBurst = n;
  if (qm::Group* g = s.group.get()) g->toFront();
  eng.timers().after(kBurstDelayMs, [&eng, id = e->id(), k, n] {
    qm::Emitter* e = eng.particles().get(id);
    if (!e) return;
    const qm::ContentArea& area = eng.content();
    e->x = kItems[k].x * area.W;
    e->y = kItems[k].y * area.H;
    e->settings.particlesPerBurst = n;
    e->burst();
  });
}

}  // namespace

void flutter_coins(int n) { flutter(kCoins, n); }
void flutter_gems(int n) { flutter(kGems, n); }
void flutter_keys(int n) { flutter(kKeys, n); }
void flutter_cherries(int n) { flutter(kCherries, n); }
void flutter_apples(int n) { flutter(kApples, n); }

std::vector<qm::Color> ambient_colours(int world) {
  using C = qm::Color;
  switch (world) {
    case 2: return {C::rgb255(0, 255, 0), C::rgb255(255, 255, 0), C::rgb255(11, 34, 22)};
    case 3: return {C::rgb255(255, 0, 0), C::rgb255(244, 107, 0), C::rgb255(243, 25, 0)};
    case 4: return {C::rgb255(255, 255, 255), C::rgb255(218, 172, 193), C::rgb255(0, 135, 196)};
    case 5: return {C::rgb255(255, 255, 255), C::rgb255(255, 247, 30), C::rgb255(255, 0, 0)};
    default: return {C::rgb255(100, 0, 100), C::rgb255(0, 0, 180), C::rgb255(80, 0, 60)};
  }
}

qm::EmitterSettings ambient_settings() {
  qm::EmitterSettings s;
  s.image = "fx/glow.png";
  s.imageWidth = s.imageHeight = 80;
  s.imageWidthMax = s.imageHeightMax = 120;
  s.radius = 0;
  s.particlesPerBurst = 1;
  s.interval = 10;
  s.startAlpha = 0;
  s.fadeIn = 1500;
  s.hold = 0;
  s.fadeOut = 800;
  s.speed = 1.5;
  s.gravity = 0;
  s.randomDirections = true;
  s.dirMin = 0;
  s.dirMax = 360;
  s.scale = 1;
  s.scaleRate = 0.997;
  s.tints = {qm::Color::rgb255(100, 0, 100), qm::Color::rgb255(0, 0, 180), qm::Color::rgb255(80, 0, 60)};
  s.blend = qm::BlendMode::Add;
  return s;
}

qm::EmitterId make_ambient(qm::Group* parent, int world) {
  if (!parent) return {};
  qm::EmitterSettings s = ambient_settings();
  s.tints = ambient_colours(world);
  s.scale = 0.1;
  return engine().particles().newEmitter(parent, s)->id();
}

void place_ambient(qm::EmitterId id, bool mirrored, double W, double H) {
  qm::Emitter* e = engine().particles().get(id);
  if (!e) return;
  const double r = engine().random().uniform();
  e->x = (mirrored ? 0.15 : 0.2) * W + r * 0.65 * W;
  e->y = 0.9 * H;
}

void bind(qm::Engine* eng) { st().eng = eng; }

qm::Group* group() { return ready().group.get(); }

qm::Emitter* emitter(const char* kind) {
  State& s = ready();
  for (int i = 0; i < kKinds; ++i)
    if (std::strcmp(kItems[i].kind, kind) == 0) return engine().particles().get(s.emitters[i]);
  return nullptr;
}

}  // namespace fx
