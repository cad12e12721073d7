// Particle emitters. Particles live in the emitter's group; no physics.
//
// Units: positions and sizes in content units; `speed` and `gravity` are
// content units per step (1/60 s) added to a particle's velocity (speed once
// at birth along its direction; gravity every step, downward); scaleRate
// multiplies a particle's scale every step. Directions in degrees, 0 = right,
// 90 = down (clockwise on screen).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/random.h"

namespace qm {

struct EmitterSettings {
  std::string image = "fx/glow.png";   // relative to the resource directory
  double imageWidth = 128, imageHeight = 128;   // base size of a particle before scale
  double imageWidthMax = -1, imageHeightMax = -1;   // >0: size random in [w, wMax]
  double radius = 0;                // particles start within this radius of the point
  int particlesPerBurst = 1;        // at most 1000 are released per burst
  double interval = 250;            // ms between bursts
  double startAlpha = 1;            // alpha at birth, before the fade-in
  double fadeIn = 0, hold = 0, fadeOut = 1000;   // ms; alpha: startAlpha→1 over fadeIn, 1 for hold, →0 over fadeOut
  double speed = 0, gravity = 0;
  // Directions: `randomDirections` picks uniformly in [dirMin, dirMax];
  // otherwise each new particle takes directions[cursor] and the cursor moves
  // `cursorStep` entries on, wrapping (the cursor persists across bursts).
  bool randomDirections = true;
  double dirMin = 0, dirMax = 360;
  bool wholeDegrees = false;        // random direction rounded to a whole degree
  std::vector<double> directions;
  int cursorStep = 1;
  bool randomRotation = false;      // each particle's rotation random 0..360
  double scale = 1, scaleRate = 1;
  std::vector<Color> tints;         // empty = no tint; else one picked at random
  BlendMode blend = BlendMode::Normal;
};

// A preset the program registered by name; unknown names log and return the defaults.
EmitterSettings emitterPreset(const std::string& name);
// Adds or replaces a preset.
void registerPreset(const std::string& name, const EmitterSettings& s);

// The emitter makes its own group at the front of `parent`; particles are
// plain Images in it. Random draws come from the engine's Random when an
// engine exists (deterministic runs), else from the emitter's own.
// A checked handle to an emitter, like the display handles: once the
// emitter is destroyed the handle reads as gone (Particles::get gives
// nullptr), and no later emitter, of this Particles or another, takes its
// number.
struct EmitterId {
  std::uint64_t id = 0;   // 0 = none
  explicit operator bool() const { return id != 0; }
  bool operator==(const EmitterId&) const = default;
};

class Emitter {
 public:
  Emitter(Group* parent, EmitterSettings s);
  ~Emitter();
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;
  EmitterSettings settings;
  double x = 0, y = 0;              // emitter point, in the parent's coordinates
  // Releases a burst every `interval` ms until stopped; the first burst
  // comes one interval after start. Bursts are released by the frame loop,
  // so at most one per step: an interval shorter than a step gives one
  // burst every step (the timer restarts when it fires).
  void start();
  void stop();                      // no more bursts; live particles run out
  void clean();                     // remove every live particle now
  bool isRunning() const { return running_; }
  std::size_t liveCount() const;
  int cursor() const { return cursor_; }
  void advance(double ms);          // frame loop: bursts, motion, fades
  Group* group() const;             // where the particles live (null if the parent is gone)
  void burst();                     // release one burst now
  EmitterId id() const { return id_; }

 private:
  friend class Particles;
  Random& rng();
  EmitterId id_;
  void spawn();
  // Forgets the particles whose image was removed from outside (their group
  // cleared, say); the rest keep their order.
  void dropRemoved();
  // Drops the first `n` entries of every per-particle array.
  void eraseFront(std::size_t n);
  Ref<Group> group_;
  bool running_ = false;
  double sinceBurst_ = 0;
  int cursor_ = 0;
  Random ownRandom_;
  // Live particles, oldest first, from index head_ on, one entry each in
  // every array below. They age alike, so they run out from the front: the
  // front moves on instead of the rest moving down, and the dead prefix is
  // erased now and then. The motion runs over the arrays (x, y, speeds,
  // age, scale, alpha), then is written to the images in one pass.
  std::vector<std::uint64_t> ids_;   // the images' handles
  std::vector<Image*> imgs_;         // good while no display object has been removed since checked
  std::vector<double> x_, y_, vx_, vy_, age_, scale_, alpha_;   // vx, vy: content units per step; age: ms
  std::size_t head_ = 0;
  std::uint64_t checkedRemovals_ = 0;   // the display registry's removal count imgs_ was checked at
  std::vector<Ref<Image>> spare_;   // retired particle images, hidden, reused by spawn()
  std::shared_ptr<Texture> tex_;   // keeps the particle picture cached between bursts
  std::string texPath_;
};

// Owns the emitters so the frame loop can advance them; destroy() stops,
// cleans and disposes.
class Particles {
 public:
  // A new idle emitter in `parent`; keep its id() to find it again later.
  Emitter* newEmitter(Group* parent, const EmitterSettings& s);
  // The emitter of `h`; nullptr for none and for a destroyed one.
  Emitter* get(EmitterId h) const;
  bool alive(EmitterId h) const { return get(h) != nullptr; }
  void destroy(EmitterId h);        // safe for none and destroyed emitters
  void advance(double ms);
  std::size_t liveParticles() const;
  void destroyAll();
  ~Particles();

 private:
  std::vector<std::unique_ptr<Emitter>> emitters_;
};

}  // namespace qm
