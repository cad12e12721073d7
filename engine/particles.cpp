// Particle emitters (see particles.h for units and the contract).
#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace qm {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kStepMs = 1000.0 / 60.0;
constexpr double kEps = 1e-6;
constexpr int kMaxPerBurst = 1000;

std::map<std::string, EmitterSettings>& presets() {
  static std::map<std::string, EmitterSettings> p;
  return p;
}

}  // namespace

EmitterSettings emitterPreset(const std::string& name) {
  auto& p = presets();
  auto it = p.find(name);
  if (it != p.end()) return it->second;
  log("particles", "no preset \"" + name + "\"; using the defaults");
  return EmitterSettings{};
}

void registerPreset(const std::string& name, const EmitterSettings& s) { presets()[name] = s; }

// ---- Emitter ----------------------------------------------------------------

Emitter::Emitter(Group* parent, EmitterSettings s) : settings(std::move(s)) {
  if (parent) group_ = parent->make<Group>();
  live_.reserve(64);
}

Emitter::~Emitter() {
  clean();
  if (Group* g = group_.get()) g->removeSelf();
}

Random& Emitter::rng() { return Engine::exists() ? Engine::get().random() : ownRandom_; }

Group* Emitter::group() const { return group_.get(); }

void Emitter::start() {
  if (running_) return;
  running_ = true;
  sinceBurst_ = 0;
}

void Emitter::stop() { running_ = false; }

void Emitter::clean() {
  for (std::size_t i = head_; i < live_.size(); ++i)
    if (Image* img = live_[i].image.get()) img->removeSelf();
  live_.clear();
  head_ = 0;
  for (Ref<Image>& r : spare_)
    if (Image* img = r.get()) img->removeSelf();
  spare_.clear();
}

std::size_t Emitter::liveCount() const { return live_.size() - head_; }

void Emitter::burst() {
  if (!group_) return;
  const int n = std::min(settings.particlesPerBurst, kMaxPerBurst);
  for (int i = 0; i < n; ++i) spawn();
}

void Emitter::spawn() {
  Group* g = group_.get();
  const EmitterSettings& s = settings;
  Random& r = rng();

  double w = s.imageWidth, h = s.imageHeight;
  if (s.imageWidthMax > 0 || s.imageHeightMax > 0) {
    const double t = r.uniform();   // one draw: a square image stays square
    if (s.imageWidthMax > 0) w = s.imageWidth + t * (s.imageWidthMax - s.imageWidth);
    if (s.imageHeightMax > 0) h = s.imageHeight + t * (s.imageHeightMax - s.imageHeight);
  }
  if (!tex_ || texPath_ != s.image) {
    tex_ = loadTexture(s.image);
    texPath_ = s.image;
  }
  // Reuse a retired image of the same picture when there is one: a steady
  // haze then allocates nothing.
  Image* img = nullptr;
  while (!spare_.empty() && !img) {
    Image* cand = spare_.back().get();
    spare_.pop_back();
    if (!cand) continue;
    if (cand->texture() != tex_) {
      cand->removeSelf();
      continue;
    }
    img = cand;
    img->setSize(w, h);
    img->isVisible = true;
    img->rotation = 0;
    img->tint = Color{};
    // Drawn over the older specks, as a new image would be (additive
    // blending does not depend on the order).
    if (s.blend != BlendMode::Add) img->toFront();
  }
  if (!img) img = g->make<Image>(s.image, w, h);

  double px = x, py = y;
  if (s.radius > 0) {   // uniform over the disc
    const double a = r.uniform() * 2 * kPi;
    const double d = s.radius * std::sqrt(r.uniform());
    px += d * std::cos(a);
    py += d * std::sin(a);
  }

  double dir = 0;
  if (s.randomDirections) {
    if (s.wholeDegrees)
      dir = r.range(static_cast<int>(std::ceil(s.dirMin)), static_cast<int>(std::floor(s.dirMax)));
    else
      dir = s.dirMin + r.uniform() * (s.dirMax - s.dirMin);
  } else if (!s.directions.empty()) {
    const int n = static_cast<int>(s.directions.size());
    cursor_ = ((cursor_ % n) + n) % n;
    dir = s.directions[static_cast<std::size_t>(cursor_)];
    cursor_ = (((cursor_ + s.cursorStep) % n) + n) % n;
  }

  img->x = px;
  img->y = py;
  img->xScale = img->yScale = s.scale;
  img->alpha = s.fadeIn > 0 ? s.startAlpha : 1;
  img->blendMode = s.blend;
  if (s.randomRotation) img->rotation = r.uniform() * 360;
  if (!s.tints.empty())
    img->tint = s.tints[static_cast<std::size_t>(r.range(0, static_cast<int>(s.tints.size()) - 1))];

  Particle p;
  p.image = img;
  p.vx = s.speed * std::cos(dir * kPi / 180);
  p.vy = s.speed * std::sin(dir * kPi / 180);
  p.scale = s.scale;
  live_.push_back(p);
}

void Emitter::advance(double ms) {
  const EmitterSettings& s = settings;
  const double steps = ms / kStepMs;
  const double life = s.fadeIn + s.hold + s.fadeOut;
  const bool oneStep = std::fabs(steps - 1) < kEps;
  const double scaleMul = oneStep ? s.scaleRate : std::pow(s.scaleRate, steps);
  // Copies of what the loop reads: the stores into the images could alias
  // the settings, which would make the compiler load them again per particle.
  const double dv = s.gravity * steps;
  const double fadeIn = s.fadeIn, fadeOut = s.fadeOut, fadeInHold = s.fadeIn + s.hold;
  const double hold = s.hold, startAlpha = s.startAlpha;

  // Move, fade and retire the live particles (in place, no allocation).
  // A whole step (the frame loop's) moves by exactly the velocity: x * 1 is x.
  const bool unitStep = steps == 1.0;
  // Particles that go before any is kept move the front on; later ones
  // (removed from outside, or a shorter life set mid-flight) close the gap.
  std::size_t keep = head_;
  const std::size_t n = live_.size();
  Particle* const live = live_.data();
  // Nothing in the loop makes or removes a display object, so the handle
  // table stays where it is: look the images up in it directly.
  const detail::ObjectRegistry::Slot* const slots = detail::g_objects.slots.data();
  const std::size_t numSlots = detail::g_objects.slots.size();
  for (std::size_t i = head_; i < n; ++i) {
    Particle& p = live[i];
    const std::uint64_t id = p.image.id();
    const auto slot = static_cast<std::uint32_t>(id);
    Image* img = slot < numSlots && slots[slot].gen == static_cast<std::uint32_t>(id >> 32)
                     ? static_cast<Image*>(slots[slot].obj)
                     : nullptr;
    const bool gone = !img;   // removed from outside (its group was cleared)
    if (!gone) p.age += ms;
    if (gone || p.age >= life) {
      if (!gone) {
        img->isVisible = false;
        spare_.push_back(p.image);
      }
      if (keep == head_) keep = head_ = i + 1;
      continue;
    }
    const double age = p.age;
    p.vy += dv;
    if (unitStep) {
      img->x += p.vx;
      img->y += p.vy;
    } else {
      img->x += p.vx * steps;
      img->y += p.vy * steps;
    }
    p.scale *= scaleMul;
    img->xScale = img->yScale = p.scale;
    if (age < fadeIn)
      img->alpha = startAlpha + (1 - startAlpha) * (age / fadeIn);
    else if (age < fadeInHold)
      img->alpha = 1;
    else
      img->alpha = fadeOut > 0 ? std::max(0.0, 1 - (age - fadeIn - hold) / fadeOut) : 0;
    if (keep != i) live[keep] = p;
    ++keep;
  }
  live_.resize(keep);
  if (head_ == keep) {
    live_.clear();
    head_ = 0;
  } else if (head_ >= 32 && 2 * head_ >= keep) {
    live_.erase(live_.begin(), live_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }

  if (!running_) return;
  if (s.interval <= 0) {
    burst();
    return;
  }
  if (!(ms > 0)) return;
  sinceBurst_ += ms;
  if (sinceBurst_ + kEps < s.interval) return;
  // The burst timer fires at most once per advance and restarts from the
  // moment it fired, like any frame-driven timer.
  sinceBurst_ = 0;
  burst();
}

// ---- Particles --------------------------------------------------------------

Emitter* Particles::newEmitter(Group* parent, const EmitterSettings& s) {
  // Numbered across every Particles of the run, so a handle kept from an
  // earlier engine never finds an emitter of a later one.
  static std::uint64_t lastId = 0;
  emitters_.push_back(std::make_unique<Emitter>(parent, s));
  emitters_.back()->id_ = EmitterId{++lastId};
  return emitters_.back().get();
}

Emitter* Particles::get(EmitterId h) const {
  if (!h) return nullptr;
  for (const auto& p : emitters_)
    if (p->id_ == h) return p.get();
  return nullptr;
}

void Particles::destroy(EmitterId h) {
  if (!h) return;
  auto it = std::find_if(emitters_.begin(), emitters_.end(),
                         [&](const std::unique_ptr<Emitter>& p) { return p->id_ == h; });
  if (it == emitters_.end()) return;
  (*it)->stop();
  emitters_.erase(it);   // the destructor cleans and removes its group
}

void Particles::advance(double ms) {
  for (auto& e : emitters_) e->advance(ms);
}

std::size_t Particles::liveParticles() const {
  std::size_t n = 0;
  for (const auto& e : emitters_) n += e->liveCount();
  return n;
}

void Particles::destroyAll() { emitters_.clear(); }

Particles::~Particles() { destroyAll(); }

}  // namespace qm
