// Lazy texture loading through SDL_image, with a placeholder for bad files.
#include "engine/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif
#include <set>
#include <vector>

#include "engine/asset_probe.h"
#include "engine/log.h"

namespace qm {

namespace {
std::string g_root;
int g_density = 1;
std::set<Texture*>& liveTextures() {
  static std::set<Texture*> s;
  return s;
}
struct CacheEntry {
  std::shared_ptr<Texture> tex;
  std::uint64_t scene = 0;   // the scene generation that last asked for it
  bool pinned = false;       // decoded ahead for the whole run (prefetchTextures)
  // The game holds it: asked for by a scene and not yet past the point where
  // the cache would let it go. Only a pinned picture outlives that point
  // (then as decoded-ahead stock, not as something the game holds).
  bool held = false;
};
std::map<std::string, CacheEntry>& cache() {
  liveTextures();   // made first so it is destroyed last: cached textures leave it at exit
  static std::map<std::string, CacheEntry> c;
  return c;
}
std::uint64_t g_sceneGen = 0;
std::set<SDL_Renderer*> g_nearest;   // renderers that sample pictures without filtering
bool g_keepPixels = false;           // keep a picture's pixels once it is uploaded
std::uint64_t g_serial = 0;

#ifndef __EMSCRIPTEN__
// Decoding ahead of first use on a thread of its own (the windowed game, so
// that a scene change never waits for a decode). Only the file's pixels are
// made there; everything else about a texture stays on the caller's thread.
struct Prefetcher {
  std::mutex m;
  std::condition_variable wake, done;
  // Raw pointers: a queued picture's pinned cache entry keeps it alive, and
  // the queue must not count as someone holding it.
  std::deque<Texture*> queue;
  std::map<const Texture*, SDL_Surface*> ready;   // decoded, not yet taken (null: failed)
  const Texture* busy = nullptr;
  bool quit = false;
  std::thread thread;

  void run() {
    std::unique_lock<std::mutex> lk(m);
    for (;;) {
      wake.wait(lk, [&] { return quit || !queue.empty(); });
      if (quit) break;
      Texture* t = queue.front();
      queue.pop_front();
      busy = t;
      const std::string file = t->file();
      lk.unlock();
      SDL_Surface* s = IMG_Load(file.c_str());
      if (s && s->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        s = c;
      }
      lk.lock();
      ready[busy] = s;
      busy = nullptr;
      done.notify_all();
    }
    // SDL keeps per-thread data (the error text of a failed load) that it
    // frees only for threads it made itself.
    lk.unlock();
    SDL_TLSCleanup();
  }
  // The surface decoded for `t`, waiting if it is being decoded; false when
  // it was never queued (or is still queued: then it is taken off the queue
  // and the caller decodes it itself, sooner than waiting its turn).
  bool take(const Texture* t, SDL_Surface*& out) {
    std::unique_lock<std::mutex> lk(m);
    for (auto it = queue.begin(); it != queue.end(); ++it)
      if (*it == t) {
        queue.erase(it);
        return false;
      }
    done.wait(lk, [&] { return busy != t; });
    auto it = ready.find(t);
    if (it == ready.end()) return false;
    out = it->second;
    ready.erase(it);
    return true;
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lk(m);
      quit = true;
      queue.clear();
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
    for (auto& [t, s] : ready)
      if (s) SDL_FreeSurface(s);
    ready.clear();
    quit = false;
  }
  ~Prefetcher() { stop(); }
};
Prefetcher& prefetcher() {
  static Prefetcher p;
  return p;
}
#endif

SDL_Surface* makePlaceholder() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<Uint32*>(s->pixels);
  const Uint32 a = SDL_MapRGBA(s->format, 255, 0, 255, 255);
  const Uint32 b = SDL_MapRGBA(s->format, 40, 40, 40, 255);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) px[y * (s->pitch / 4) + x] = ((x / 4 + y / 4) % 2) ? a : b;
  return s;
}

// Whether every pixel of an RGBA32 surface has alpha 255 (stops at the
// first that has not: for most pictures a corner).
bool allOpaque(const SDL_Surface* s) {
  if (!s || s->format->format != SDL_PIXELFORMAT_RGBA32) return false;
  const Uint32 alpha = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    Uint32 all = alpha;
    for (int x = 0; x < s->w; ++x) all &= row[x];
    if (all != alpha) return false;
  }
  return true;
}

SDL_Surface* toRGBA(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  return c;
}
}  // namespace

Texture::Texture(std::string file, int density)
    : file_(std::move(file)), serial_(++g_serial), fromFile_(true), density_(std::max(1, density)) {
  liveTextures().insert(this);
}

Texture::Texture(std::string label, SDL_Surface* surface) : file_(std::move(label)), serial_(++g_serial) {
  liveTextures().insert(this);
  surface_ = toRGBA(surface);
  loaded_ = true;
  if (!surface_) {
    missing_ = true;
    surface_ = makePlaceholder();
  }
  w_ = surface_ ? surface_->w : 0;
  h_ = surface_ ? surface_->h : 0;
  opaque_ = allOpaque(surface_);
}

Texture::~Texture() {
  liveTextures().erase(this);
  for (auto& [r, t] : gpu_) SDL_DestroyTexture(t);
  if (surface_) SDL_FreeSurface(surface_);
}

void Texture::readSize() {
  if (w_ >= 0) return;
  int w = 0, h = 0;
  if (readPngSize(file_, w, h)) {
    w_ = w / density_;
    h_ = h / density_;
    return;
  }
  load();   // not a PNG we can read the header of: the decode says what it is
}

void Texture::load() {
  if (loaded_) return;
  loaded_ = true;
#ifndef __EMSCRIPTEN__
  if (!prefetcher().take(this, surface_))
#endif
  {
    CaughtStderr quiet("texture");   // libpng prints its own line on a damaged file
    surface_ = toRGBA(IMG_Load(file_.c_str()));
  }
  if (!surface_) {
    std::FILE* f = std::fopen(file_.c_str(), "rb");
    if (f) std::fclose(f);
    std::string rel = file_;
    const std::string& root = assetRoot();
    if (!root.empty() && rel.size() > root.size() + 1 && rel.compare(0, root.size(), root) == 0 &&
        rel[root.size()] == '/')
      rel = rel.substr(root.size() + 1);
    reportAssetFailure(rel, f ? std::string("cannot be decoded: ") + IMG_GetError() : "is missing");
    static std::set<std::string> reported;   // one line per file for the whole run
    if (reported.insert(file_).second)
      log("texture", f ? "cannot read picture " + file_ + ": " + IMG_GetError()
                       : "missing picture " + file_);
    missing_ = true;
    density_ = 1;
    surface_ = makePlaceholder();
  }
  opaque_ = allOpaque(surface_);
  if (w_ < 0 || missing_) {
    w_ = surface_ ? surface_->w / density_ : 0;
    h_ = surface_ ? surface_->h / density_ : 0;
  }
}

int Texture::width() {
  readSize();
  return w_;
}
int Texture::height() {
  readSize();
  return h_;
}
bool Texture::missing() {
  load();
  return missing_;
}
SDL_Surface* Texture::surface() {
  load();
  return surface_;
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* r) {
  for (auto& [rr, t] : gpu_)
    if (rr == r) return t;
  SDL_Surface* s = surface();
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (!t) {
    log("texture", "cannot upload " + file_ + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  // Pictures are scaled to the output: filtered, unless the renderer asked
  // for plain sampling (a software rasteriser, where filtering costs a
  // third of the frame).
  SDL_SetTextureScaleMode(t, g_nearest.count(r) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  gpu_.emplace_back(r, t);
  if (!g_keepPixels && fromFile_ && !missing_) {
    // The renderer has its own copy: ours would only double the memory. A
    // later need (another renderer, a screenshot) decodes the file again.
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    loaded_ = false;
  }
  return t;
}

std::size_t Texture::pixelBytes() {
  readSize();
  return static_cast<std::size_t>(std::max(0, w_)) * density_ * static_cast<std::size_t>(std::max(0, h_)) *
         density_ * 4;
}

std::size_t Texture::bytes() const {
  std::size_t n = surface_ ? static_cast<std::size_t>(surface_->pitch) * surface_->h : 0;
  if (w_ > 0 && h_ > 0)   // each upload's copy, at the file's own pixel size
    n += gpu_.size() * static_cast<std::size_t>(w_) * density_ * h_ * density_ * 4;
  return n;
}

void Texture::dropRenderer(SDL_Renderer* r) {
  auto it = std::remove_if(gpu_.begin(), gpu_.end(), [&](auto& p) {
    if (p.first != r) return false;
    SDL_DestroyTexture(p.second);
    return true;
  });
  gpu_.erase(it, gpu_.end());
}

void setAssetRoot(const std::string& dir) { g_root = dir; }
const std::string& assetRoot() { return g_root; }
std::string assetPath(const std::string& rel) {
  if (rel.empty() || rel.front() == '/' || g_root.empty()) return rel;
  return g_root.back() == '/' ? g_root + rel : g_root + "/" + rel;
}

bool readPngSize(const std::string& file, int& width, int& height) {
  // The signature, then the IHDR chunk: length 13, type, width, height
  // (big-endian, each 1 .. 2^31 - 1).
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  unsigned char h[24];
  const bool ok = std::fread(h, 1, 24, f) == 24;
  std::fclose(f);
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!ok || !std::equal(kSig, kSig + 8, h) || h[8] || h[9] || h[10] || h[11] != 13 ||
      h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R')
    return false;
  auto be32 = [](const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
  };
  const std::uint32_t w = be32(h + 16), hh = be32(h + 20);
  if (w == 0 || hh == 0 || w > 0x7fffffffu || hh > 0x7fffffffu) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(hh);
  return true;
}

int artDensityFor(double pixelsPerUnit) { return pixelsPerUnit > 3 ? 3 : pixelsPerUnit > 2 ? 2 : 1; }
void setArtDensity(int k) { g_density = std::clamp(k, 1, 3); }
int artDensity() { return g_density; }

namespace {
// The cache entry for a resource-relative path, at the art density's variant.
CacheEntry& entryFor(const std::string& path) {
  std::string file = assetPath(path);
  int density = 1;
  if (g_density > 1 && !path.empty() && path.front() != '/' && !g_root.empty()) {
    const std::string variant = assetPath(std::to_string(g_density) + "x/" + path);
    if (std::FILE* f = std::fopen(variant.c_str(), "rb")) {   // a picture without variants stays 1x
      std::fclose(f);
      file = variant;
      density = g_density;
    }
  }
  CacheEntry& e = cache()[file];
  if (!e.tex) e.tex = std::make_shared<Texture>(file, density);
  return e;
}
}  // namespace

std::shared_ptr<Texture> loadTexture(const std::string& path) {
  CacheEntry& e = entryFor(path);
  e.scene = g_sceneGen;
  e.held = true;
  return e.tex;
}

void textureCacheNextScene() {
  auto& c = cache();
  for (auto it = c.begin(); it != c.end();) {
    // Kept: asked for by the scene being left or the one before it (a level
    // goes back and forth between two scenes), or still held by someone.
    CacheEntry& e = it->second;
    const bool keep = e.held && (e.scene + 1 >= g_sceneGen || e.tex.use_count() > 1);
    if (keep) ++it;
    else if (e.pinned) {   // stays decoded ahead, but the game no longer holds it
      e.held = false;
      ++it;
    } else it = c.erase(it);
  }
  ++g_sceneGen;
}

void prefetchTextures(const std::vector<std::string>& paths) {
#ifndef __EMSCRIPTEN__
  Prefetcher& p = prefetcher();
  std::vector<Texture*> todo;
  for (const std::string& path : paths) {
    CacheEntry& e = entryFor(path);   // the variant a draw would use; no scene asked for it
    e.pinned = true;
    if (!e.tex->decoded()) todo.push_back(e.tex.get());
  }
  std::lock_guard<std::mutex> lk(p.m);
  for (Texture* t : todo) p.queue.push_back(t);
  if (!p.thread.joinable()) p.thread = std::thread([&p] { p.run(); });
  p.wake.notify_one();
#else
  (void)paths;   // no threads: each picture is decoded at its first draw
#endif
}

void clearTextureCache() {
#ifndef __EMSCRIPTEN__
  prefetcher().stop();
#endif
  auto& c = cache();
  for (auto it = c.begin(); it != c.end();) {
    if (it->second.tex.use_count() > 1) {
      it->second.pinned = false;   // nothing is decoded ahead any more
      ++it;
    } else it = c.erase(it);
  }
}

std::vector<std::string> residentPictureFiles() {
  std::vector<std::string> out;
  for (const auto& [file, e] : cache())
    if (e.tex && (e.tex->decoded() || e.tex->uploaded())) out.push_back(file);
  return out;
}

std::size_t textureCacheSize() { return cache().size(); }

std::vector<std::string> loadedTextureFiles() {
  std::vector<std::string> v;
  for (Texture* t : liveTextures())
    if (t->bytes() > 0 && !t->file().empty() && t->file() != "text") v.push_back(t->file());
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

std::size_t heldPictureBytes() {
  std::size_t n = 0;
  for (const auto& [file, e] : cache())
    if (e.held && e.tex) n += e.tex->pixelBytes();
  return n;
}

std::size_t textureMemoryBytes() {
  std::size_t n = 0;
  for (Texture* t : liveTextures()) n += t->bytes();
  return n;
}

void keepPixelsAfterUpload(bool keep) { g_keepPixels = keep; }

void setFilteredSampling(SDL_Renderer* r, bool filtered) {
  if (filtered) g_nearest.erase(r);
  else g_nearest.insert(r);
  for (Texture* t : liveTextures()) t->dropRenderer(r);   // made again, sampled the new way
}

void dropRendererTextures(SDL_Renderer* r) {
  g_nearest.erase(r);
  for (Texture* t : liveTextures()) t->dropRenderer(r);
}

}  // namespace qm
