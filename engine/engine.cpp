// The engine context: construction, teardown, the fixed step and drawing.
#include "engine/engine.h"

#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/renderer.h"
#include "engine/text.h"
#include "engine/texture.h"

namespace qm {

struct Engine::FrameListener {
  ListenerId id;
  std::function<void()> fn;
  std::uint64_t owner;   // display object, 0 = none
  Owner life;            // current when added
  bool removed = false;
};

namespace {
Engine* g_engine = nullptr;

const std::string kCurrentDir = ".", kDefaultRes = "res";

EngineConfig checked(EngineConfig c) {
  if (c.documentsDir.empty()) {
    log("engine", "no documents directory given; using the current directory");
    c.documentsDir = kCurrentDir;
  }
  if (c.resourceDir.empty()) {
    log("engine", "no resource directory given; using res/");
    c.resourceDir = kDefaultRes;
  }
  return c;
}
}  // namespace

Engine::Engine(const EngineConfig& cfgIn)
    : cfg_(checked(cfgIn)),
      content_(ContentArea::fit(cfg_.contentW, cfg_.contentH, cfg_.deviceW > 0 ? cfg_.deviceW : cfg_.pixelW,
                                cfg_.deviceH > 0 ? cfg_.deviceH : cfg_.pixelH)
                   .shownIn(cfg_.pixelW, cfg_.pixelH)),
      files_(cfg_.documentsDir, cfg_.resourceDir),
      platform_(cfg_.platform, cfg_.headless),
      random_(cfg_.seed) {
  if (g_engine) {
    std::fprintf(stderr, "engine: a second Engine was created while one is alive\n");
    std::abort();
  }
  g_engine = this;
  realEpoch_ = static_cast<std::int64_t>(std::time(nullptr));
  setAssetRoot(cfg_.resourceDir);
  setArtDensity(cfg_.artDensity > 0 ? cfg_.artDensity : artDensityFor(content_.scale));
  setRemovalHook(&Engine::onObjectRemoved);
  audio_ = cfg_.silentAudio ? makeSilentAudio(cfg_.resourceDir) : makeMixerAudio(cfg_.resourceDir);
  scenes_ = std::make_unique<SceneManager>(stage_);
  input_.setTouchArea(content_.xMin, content_.yMin, content_.xMax, content_.yMax);
}

Engine::~Engine() {
  // Tear down while every subsystem is still alive: emitters, scenes, then
  // whatever is left on the stage (removal hooks reach timers and physics).
  particles_.destroyAll();
  scenes_.reset();
  stage_.root().removeAll();
  stage_.scenes().removeAll();
  timers_.cancelEverything();
  tweens_.cancelEverything();
  renderer_.reset();
  releaseOffscreen();
  closeFonts();   // the font cache outlives no engine (fonts hold SDL memory)
  clearTextureCache();   // nor does the picture cache
  setRemovalHook(nullptr);
  g_engine = nullptr;
}

Engine& Engine::get() {
  if (!g_engine) {
    std::fprintf(stderr, "engine: used before an Engine was created\n");
    std::abort();
  }
  return *g_engine;
}

bool Engine::exists() { return g_engine != nullptr; }

void Engine::onObjectRemoved(DisplayObject* obj) {
  Engine* e = g_engine;
  if (!e) return;
  const std::uint64_t id = obj->id();
  e->timers_.cancelOwnedBy(id);
  e->tweens_.cancelAll(obj);
  e->input_.releaseFocusOf(id);
  for (auto& l : e->frameListeners_)
    if (l->owner == id) l->removed = true;
  if (obj->body()) e->physics_.removeBody(obj);
}

std::int64_t Engine::osTime() const {
  if (cfg_.headless || cfg_.simulatedWallClock) return cfg_.epoch + static_cast<std::int64_t>(std::floor(nowMs_ / 1000.0));
  return static_cast<std::int64_t>(std::time(nullptr));
}

void Engine::showNotice(const std::string& text, double ms) {
  // The notice is the platform's, not the scene's that asked: it fades out
  // on time even if that scene hides first.
  OwnerScope nobody{Owner{}};
  if (Group* old = notice_.get()) old->removeSelf();
  Group* g = stage_.root().make<Group>();
  g->name = "notice";
  const std::string font = Text::systemFontBold();
  // 14 units high, smaller when the line would not fit the visible box.
  const double room = content_.xMax - content_.xMin - 40;
  double size = 14;
  TextSize ts = measureText(font, size, text);
  if (ts.w > room && ts.w > 0) {
    size = std::max(6.0, size * room / ts.w);
    ts = measureText(font, size, text);
  }
  const double w = ts.w + 24, h = ts.h + 16;
  g->x = (content_.xMin + content_.xMax) / 2;
  g->y = content_.yMax - 48 - h / 2;
  auto* back = g->make<Rect>(w, h);
  back->tint = Color{0.08f, 0.06f, 0.1f, 0.85f};
  back->strokeColor = Color{0.97f, 0.82f, 0.35f, 1};
  back->strokeWidth = 1.5;
  auto* label = g->make<Text>(text, font, size, TextAlign::Center);
  label->tint = Color{1, 0.97f, 0.85f, 1};
  notice_ = g;
  timers_.after(
      ms,
      [this, g] {
        TweenProps fade;
        fade.alpha = 0;
        tweens_.to(g, fade, 300, 0, Easing::Linear, [g] { g->removeSelf(); });
      },
      g);
}

void Engine::resizeOutput(int pixelW, int pixelH) { content_ = content_.shownIn(pixelW, pixelH); }

ListenerId Engine::addEnterFrame(std::function<void()> fn, DisplayObject* owner) {
  auto l = std::make_unique<FrameListener>();
  l->id = nextListener_++;
  l->fn = std::move(fn);
  l->owner = owner ? owner->id() : 0;
  l->life = currentOwner();
  frameListeners_.push_back(std::move(l));
  return frameListeners_.back()->id;
}

void Engine::removeEnterFrame(ListenerId id) {
  for (auto& l : frameListeners_)
    if (l->id == id) l->removed = true;
}

ListenerId Engine::addSystemListener(std::function<void(const std::string& type)> fn) {
  systemListeners_.push_back({currentOwner(), std::move(fn)});
  return nextListener_++;
}

void Engine::dispatchSystem(const std::string& type) {
  const std::size_t n = systemListeners_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Owner life = systemListeners_[i].first;
    if (!ownerAlive(life)) continue;
    auto fn = systemListeners_[i].second;
    OwnerScope scope(life);
    if (fn) fn(type);
  }
  std::erase_if(systemListeners_, [](const auto& l) { return !ownerAlive(l.first); });
}

void Engine::setSuspended(bool s) {
  if (s == suspended_) return;
  suspended_ = s;
  if (s) Files::syncSoon();   // the app may not come back: what is written goes to disk now
  if (s) audio_->pauseAll();
  else audio_->resumeAll();
}

void Engine::step() {
  if (suspended_) return;
  ++steps_;
  // Multiply before dividing so whole multiples of 1000 land exactly.
  nowMs_ = static_cast<double>(steps_) * 1000.0 / 60.0;
  input_.deliver(stage_);
  timers_.advance(nowMs_);
  tweens_.advance(nowMs_);
  // Physics steps before the tick and delivers its collision-began events,
  // so whatever the tick then holds or clamps (positions, rotations,
  // velocities) is what is drawn and what the next step starts from.
  if (physics_.isRunning()) physics_.step(kStepMs / 1000.0);
  // Animations advance before the tick too: the entry the tick reads (a
  // spike that is out, say) is the entry drawn this frame.
  advanceSprites(stage_.top(), kStepMs);
  // Listeners added during the tick run from the next step on.
  const std::size_t n = frameListeners_.size();
  for (std::size_t i = 0; i < n; ++i) {
    FrameListener* l = frameListeners_[i].get();
    if (l->removed) continue;
    if ((l->owner && !findObject(l->owner)) || !ownerAlive(l->life)) {
      l->removed = true;
      continue;
    }
    // Called in place, not copied: a listener that removes itself (or
    // another) is only marked, and erased after this loop; each lives behind
    // its own pointer, so one added now moves nothing.
    OwnerScope scope(l->life);
    if (l->fn) l->fn();
  }
  std::erase_if(frameListeners_, [](const auto& l) { return l->removed; });
  particles_.advance(kStepMs);
  scenes_->applyPending();
  scenes_->advance(nowMs_);
  if (std::string n = platform_.takeNotice(); !n.empty()) showNotice(n);
  // Windowed, nobody reads the event record: keep it from growing for ever.
  // (Headless runs keep everything for the next automation query.)
  if (!cfg_.headless && !cfg_.keepEvents && steps_ % 600 == 0) trimEvents(1000);
}

void Engine::attachRenderer(SDL_Renderer* r) {
  renderer_.reset();
  if (r) renderer_ = std::make_unique<Renderer>(r);
}

bool Engine::prepareFrame() { return renderer_ && renderer_->prepare(stage_.top(), content_); }

void Engine::submitFrame() {
  if (renderer_) renderer_->submit();
}

void Engine::draw() {
  if (renderer_) renderer_->draw(stage_.top(), content_);
}

void Engine::releaseOffscreen() {
  shotDrawer_.reset();
  if (shotRenderer_) SDL_DestroyRenderer(shotRenderer_);
  if (shotSurface_) SDL_FreeSurface(shotSurface_);
  shotRenderer_ = nullptr;
  shotSurface_ = nullptr;
}

namespace {
// PNG bytes gathered in memory: the file is then written with every error
// checked (the image library's own file writer drops a failed close, so a
// full device would go unnoticed).
Sint64 pngSize(SDL_RWops*) { return -1; }
Sint64 pngSeek(SDL_RWops*, Sint64, int) { return -1; }
size_t pngRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t pngWrite(SDL_RWops* rw, const void* p, size_t size, size_t n) {
  static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
  return n;
}
int pngClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

std::string writeWhole(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return std::strerror(errno);
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool flushed = std::fflush(f) == 0;
  const int err = errno;
  const bool closed = std::fclose(f) == 0;
  if (wrote && flushed && closed) return {};
  return std::strerror(wrote && flushed ? errno : err);
}
}  // namespace

bool Engine::screenshot(const std::string& path, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    else log("engine", "cannot save screenshot " + path + ": " + reason);
    return false;
  };
  if (shotSurface_ && (shotSurface_->w != content_.pixelW || shotSurface_->h != content_.pixelH))
    releaseOffscreen();
  if (!shotSurface_) {
    shotSurface_ = SDL_CreateRGBSurfaceWithFormat(0, content_.pixelW, content_.pixelH, 32, SDL_PIXELFORMAT_RGBA32);
    if (shotSurface_) shotRenderer_ = SDL_CreateSoftwareRenderer(shotSurface_);
    if (!shotRenderer_) {
      const std::string reason = std::string("cannot draw offscreen: ") + SDL_GetError();
      releaseOffscreen();
      return fail(reason);
    }
    shotDrawer_ = std::make_unique<Renderer>(shotRenderer_);
  }
  shotDrawer_->draw(stage_.top(), content_);
  SDL_RenderFlush(shotRenderer_);
  std::string png;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return fail(SDL_GetError());
  rw->size = pngSize;
  rw->seek = pngSeek;
  rw->read = pngRead;
  rw->write = pngWrite;
  rw->close = pngClose;
  rw->hidden.unknown.data1 = &png;
  if (IMG_SavePNG_RW(shotSurface_, rw, 1) != 0) return fail(IMG_GetError());
  if (std::string err = writeWhole(path, png); !err.empty()) return fail(err);
  return true;
}

std::size_t Engine::textureBytes() const { return heldPictureBytes(); }

std::size_t Engine::heapBytes() {
#ifdef __EMSCRIPTEN__
  const struct mallinfo mi = mallinfo();   // the web's allocator has no mallinfo2
  return static_cast<std::size_t>(mi.uordblks);
#else
  const struct mallinfo2 mi = mallinfo2();
  const std::size_t inUse = mi.uordblks + mi.hblkhd;
  if (inUse > 0) return inUse;
  // An allocator that glibc does not see (a sanitizer's): the resident size.
  unsigned long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu %lu", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace qm
