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
  for (std::size_t i = head_; i < ids_.size(); ++i)
    if (DisplayObject* img = findObject(ids_[i])) img->removeSelf();
  eraseFront(ids_.size());
  head_ = 0;
  for (Ref<Image>& r : spare_)
    if (Image* img = r.get()) img->removeSelf();
  spare_.clear();
}

std::size_t Emitter::liveCount() const { return ids_.size() - head_; }

void Emitter::eraseFront(std::size_t n) {
  auto drop = [n](auto& v) { v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n)); };
  drop(ids_);
  drop(imgs_);
  drop(x_);
  drop(y_);
  drop(vx_);
  drop(vy_);
  drop(age_);
  drop(scale_);
  drop(alpha_);
}

void Emitter::dropRemoved() {
  std::size_t keep = head_;
  const std::size_t n = ids_.size();
  for (std::size_t i = head_; i < n; ++i) {
    auto* img = static_cast<Image*>(findObject(ids_[i]));
    if (!img) continue;
    if (keep != i) {
      ids_[keep] = ids_[i];
      x_[keep] = x_[i];
      y_[keep] = y_[i];
      vx_[keep] = vx_[i];
      vy_[keep] = vy_[i];
      age_[keep] = age_[i];
      scale_[keep] = scale_[i];
      alpha_[keep] = alpha_[i];
    }
    imgs_[keep] = img;
    ++keep;
  }
  auto cut = [keep](auto& v) { v.resize(keep); };
  cut(ids_);
  cut(imgs_);
  cut(x_);
  cut(y_);
  cut(vx_);
  cut(vy_);
  cut(age_);
  cut(scale_);
  cut(alpha_);
}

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

  ids_.push_back(img->id());
  imgs_.push_back(img);
  x_.push_back(px);
  y_.push_back(py);
  vx_.push_back(s.speed * std::cos(dir * kPi / 180));
  vy_.push_back(s.speed * std::sin(dir * kPi / 180));
  age_.push_back(0);
  scale_.push_back(s.scale);
  alpha_.push_back(img->alpha);
}

void Emitter::advance(double ms) {
  const EmitterSettings& s = settings;
  // A step of no time, or of a time that is not one, moves nothing.
  const double dt = ms >= 0 ? ms : 0;
  const double steps = dt / kStepMs;
  const double life = s.fadeIn + s.hold + s.fadeOut;
  const bool oneStep = std::fabs(steps - 1) < kEps;
  const double scaleMul = oneStep ? s.scaleRate : std::pow(s.scaleRate, steps);
  const double dv = s.gravity * steps;
  const double fadeIn = s.fadeIn, fadeOut = s.fadeOut, fadeInHold = s.fadeIn + s.hold;
  const double hold = s.hold, startAlpha = s.startAlpha;
  // Ages never go below 0, so a fade of no length is never inside its
  // stretch: its divisor only has to be harmless.
  const double fadeInDiv = fadeIn > 0 ? fadeIn : 1, fadeOutDiv = fadeOut > 0 ? fadeOut : 1;
  const bool fadesOut = fadeOut > 0;

  // Images removed from outside (their group cleared) take their particles
  // with them. Only a removal since the last check can have done that.
  if (detail::g_objects.removals != checkedRemovals_) {
    dropRemoved();
    checkedRemovals_ = detail::g_objects.removals;
  }

  // Age; the oldest run out first (they age alike, so those are in front).
  std::size_t n = ids_.size();
  {
    double* const age = age_.data();
    for (std::size_t i = head_; i < n; ++i) age[i] += dt;
    while (head_ < n && age[head_] >= life) {
      imgs_[head_]->isVisible = false;
      spare_.emplace_back(imgs_[head_]);
      ++head_;
    }
  }

  // Move and fade the rest over the arrays (no image is touched here, so
  // nothing aliases), then write them to their images.
  {
    double* __restrict const x = x_.data();
    double* __restrict const y = y_.data();
    const double* __restrict const vx = vx_.data();
    double* __restrict const vy = vy_.data();
    const double* __restrict const age = age_.data();
    double* __restrict const scale = scale_.data();
    double* __restrict const alpha = alpha_.data();
    // A whole step (the frame loop's) moves by exactly the velocity: x * 1
    // is x; without gravity the speeds stay as they are.
    if (dv != 0)
      for (std::size_t i = head_; i < n; ++i) vy[i] += dv;
    if (steps == 1.0) {
      for (std::size_t i = head_; i < n; ++i) {
        x[i] += vx[i];
        y[i] += vy[i];
        scale[i] *= scaleMul;
      }
    } else {
      for (std::size_t i = head_; i < n; ++i) {
        x[i] += vx[i] * steps;
        y[i] += vy[i] * steps;
        scale[i] *= scaleMul;
      }
    }
    // Alpha: startAlpha to 1 over the fade-in, 1 for the hold, 1 to 0 over
    // the fade-out. Ages fall from the front to the back, so the particles
    // fading out come first, then those holding, then those fading in:
    // each stretch is found by halving and worked out in a loop of its own.
    const double* const a0 = age + head_;
    const double* const aN = age + n;
    const double* const holding = std::partition_point(
        a0, aN, [&](double a) { return a >= fadeIn && a >= fadeInHold; });
    const double* const fadingIn = std::partition_point(holding, aN, [&](double a) { return a >= fadeIn; });
    const std::size_t iHold = static_cast<std::size_t>(holding - age);
    const std::size_t iIn = static_cast<std::size_t>(fadingIn - age);
    // The fade-out is over (0) for the oldest, where 1 - elapsed / fadeOut
    // is no longer above 0 (each step of it only falls as the age grows).
    auto left = [&](double a) { return 1 - (a - fadeIn - hold) / fadeOutDiv; };
    const std::size_t iOut =
        fadesOut ? static_cast<std::size_t>(
                       std::partition_point(a0, holding, [&](double a) { return !(0.0 < left(a)); }) - age)
                 : iHold;
    for (std::size_t i = head_; i < iOut; ++i) alpha[i] = 0;
    for (std::size_t i = iOut; i < iHold; ++i) alpha[i] = 1 - (age[i] - fadeIn - hold) / fadeOutDiv;
    for (std::size_t i = iHold; i < iIn; ++i) alpha[i] = 1;
    for (std::size_t i = iIn; i < n; ++i) alpha[i] = startAlpha + (1 - startAlpha) * (age[i] / fadeInDiv);
    Image* const* const imgs = imgs_.data();
    for (std::size_t i = head_; i < n; ++i) {
      Image* img = imgs[i];
      img->x = x[i];
      img->y = y[i];
      img->xScale = img->yScale = scale[i];
      img->alpha = alpha[i];
    }
  }
  if (head_ == n) {
    eraseFront(n);
    head_ = 0;
  } else if (head_ >= 32 && 2 * head_ >= n) {
    eraseFront(head_);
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
