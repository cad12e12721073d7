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
  bool expected = false;     // on the list of the scene expected next (expectPictures)
  bool toUpload = false;     // to be handed to the renderer ahead of its first draw
};
#ifndef __EMSCRIPTEN__
struct Prefetcher;
Prefetcher& prefetcher();
#endif
std::map<std::string, CacheEntry>& cache() {
  liveTextures();   // made first so it is destroyed last: cached textures leave it at exit
#ifndef __EMSCRIPTEN__
  prefetcher();     // likewise: a cached texture takes itself off its queue at exit
#endif
  static std::map<std::string, CacheEntry> c;
  return c;
}
std::uint64_t g_sceneGen = 0;
bool g_decodeAhead = false;          // decode and upload the next scene's pictures ahead
std::set<SDL_Renderer*> g_nearest;   // renderers that sample pictures without filtering
bool g_keepPixels = false;           // keep a picture's pixels once it is uploaded
std::uint64_t g_serial = 0;

#ifndef __EMSCRIPTEN__
// Decoding ahead of first use on a thread of its own (the windowed game, so
// that a scene change never waits for a decode). Only the file's pixels are
// made there; everything else about a texture stays on the caller's thread.
struct Prefetcher {
  static constexpr std::size_t kMostReady = 2;   // decoded pictures waiting to be taken
  std::mutex m;
  std::condition_variable wake, done;
  // Raw pointers: a queued picture's cache entry keeps it alive (a texture
  // that goes takes itself off first, forget), and the queue must not count
  // as someone holding it.
  std::deque<Texture*> queue;
  std::map<const Texture*, SDL_Surface*> ready;   // decoded, not yet taken (null: failed)
  const Texture* busy = nullptr;
  bool quit = false;
  std::thread thread;

  void run() {
    std::unique_lock<std::mutex> lk(m);
    for (;;) {
      // Never far ahead of the uploads: decoded pixels that wait to be
      // taken are memory on top of the renderer's copies.
      wake.wait(lk, [&] { return quit || (!queue.empty() && ready.size() < kMostReady); });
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
    wake.notify_one();
    return true;
  }
  // The surface decoded for `t` if it is ready, without waiting.
  bool tryTake(const Texture* t, SDL_Surface*& out) {
    std::lock_guard<std::mutex> lk(m);
    auto it = ready.find(t);
    if (it == ready.end()) return false;
    out = it->second;
    ready.erase(it);
    wake.notify_one();
    return true;
  }
  void enqueue(Texture* t) {
    {
      std::lock_guard<std::mutex> lk(m);
      if (busy == t || ready.count(t) || std::find(queue.begin(), queue.end(), t) != queue.end()) return;
      queue.push_back(t);
      if (!thread.joinable()) thread = std::thread([this] { run(); });
    }
    wake.notify_one();
  }
  // `t` goes: off the queue, its decoded pixels freed (waiting for a decode
  // under way).
  void forget(const Texture* t) {
    std::unique_lock<std::mutex> lk(m);
    queue.erase(std::remove(queue.begin(), queue.end(), t), queue.end());
    done.wait(lk, [&] { return busy != t; });
    auto it = ready.find(t);
    if (it == ready.end()) return;
    if (it->second) SDL_FreeSurface(it->second);
    ready.erase(it);
    wake.notify_one();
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
bool g_prefetcherUsed = false;   // forget() has nothing to do before the first enqueue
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
#ifndef __EMSCRIPTEN__
  if (g_prefetcherUsed && fromFile_) prefetcher().forget(this);
#endif
  if (partial_) SDL_DestroyTexture(partial_);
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
  if (partial_ && partialFor_ == r) {   // begun ahead: the rows still missing now
    uploadSome(r, static_cast<std::size_t>(-1));
    for (auto& [rr, t] : gpu_)
      if (rr == r) return t;
  }
  SDL_Surface* s = surface();
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (!t) {
    log("texture", "cannot upload " + file_ + ": " + SDL_GetError());
    return nullptr;
  }
  uploaded(r, t);
  return t;
}

void Texture::uploaded(SDL_Renderer* r, SDL_Texture* t) {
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
}

bool Texture::takeDecodedAhead() {
  if (loaded_) return true;
#ifndef __EMSCRIPTEN__
  SDL_Surface* s = nullptr;
  if (g_prefetcherUsed && prefetcher().tryTake(this, s)) {
    if (s) {
      loaded_ = true;
      surface_ = s;
      opaque_ = allOpaque(s);
      if (w_ < 0) {
        w_ = s->w / density_;
        h_ = s->h / density_;
      }
      return true;
    }
    load();   // the thread could not decode it: the decode here reports it
    return true;
  }
#endif
  return false;
}

std::size_t Texture::uploadSome(SDL_Renderer* r, std::size_t budget) {
  for (auto& [rr, t] : gpu_)
    if (rr == r) return 0;
  if (partial_ && partialFor_ != r) {   // begun for another renderer: start again
    SDL_DestroyTexture(partial_);
    partial_ = nullptr;
  }
  if (!partial_) {
    SDL_Surface* s = surface();
    if (!s) return 0;
    // Row by row only when the renderer takes the pixels as they are (what
    // a whole upload would make too); else all at once, converted.
    SDL_RendererInfo info;
    bool same = false;
    if (SDL_GetRendererInfo(r, &info) == 0)
      for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == s->format->format) same = true;
    const std::size_t whole = static_cast<std::size_t>(s->pitch) * s->h;
    if (!same || whole <= budget || missing_ || SDL_MUSTLOCK(s)) {
      SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
      if (!t) {
        log("texture", "cannot upload " + file_ + ": " + SDL_GetError());
        return whole;
      }
      uploaded(r, t);
      return whole;
    }
    partial_ = SDL_CreateTexture(r, s->format->format, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    if (!partial_) {
      log("texture", "cannot upload " + file_ + ": " + SDL_GetError());
      return whole;
    }
    partialFor_ = r;
    partialRows_ = 0;
  }
  SDL_Surface* s = surface_;
  if (!s) {   // its pixels went (another renderer's upload): decode them again
    s = surface();
    if (!s) return 0;
  }
  const std::size_t pitch = static_cast<std::size_t>(s->pitch);
  const int rows = static_cast<int>(std::clamp<std::size_t>(budget / std::max<std::size_t>(1, pitch), 1,
                                                            static_cast<std::size_t>(s->h - partialRows_)));
  const SDL_Rect band{0, partialRows_, s->w, rows};
  SDL_UpdateTexture(partial_, &band, static_cast<const Uint8*>(s->pixels) + pitch * partialRows_, s->pitch);
  partialRows_ += rows;
  if (partialRows_ >= s->h) {
    SDL_Texture* t = partial_;
    partial_ = nullptr;
    partialFor_ = nullptr;
    uploaded(r, t);
  }
  return pitch * static_cast<std::size_t>(rows);
}

std::size_t Texture::pixelBytes() {
  readSize();
  return static_cast<std::size_t>(std::max(0, w_)) * density_ * static_cast<std::size_t>(std::max(0, h_)) *
         density_ * 4;
}

std::size_t Texture::bytes() const {
  std::size_t n = surface_ ? static_cast<std::size_t>(surface_->pitch) * surface_->h : 0;
  if (w_ > 0 && h_ > 0)   // each upload's copy (one under way too), at the file's own pixel size
    n += (gpu_.size() + (partial_ ? 1 : 0)) * static_cast<std::size_t>(w_) * density_ * h_ * density_ * 4;
  return n;
}

void Texture::dropRenderer(SDL_Renderer* r) {
  if (partial_ && partialFor_ == r) {
    SDL_DestroyTexture(partial_);
    partial_ = nullptr;
    partialFor_ = nullptr;
  }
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
  return e.tex;
}

namespace {
// Lets go of every picture that nobody outside the cache holds, that the
// scene expected next does not use and that nothing has asked for since the
// latest scene was built (a burst's picture between two bursts, say).
void trimCache() {
  auto& c = cache();
  for (auto it = c.begin(); it != c.end();) {
    const CacheEntry& e = it->second;
    const bool keep = e.tex.use_count() > 1 || e.expected || e.scene == g_sceneGen;
    if (keep) ++it;
    else it = c.erase(it);
  }
}

void decodeAhead(CacheEntry& e) {
  e.toUpload = true;
#ifndef __EMSCRIPTEN__
  if (g_decodeAhead && !e.tex->decoded() && !e.tex->uploaded() && !e.tex->failedSoFar()) {
    g_prefetcherUsed = true;
    prefetcher().enqueue(e.tex.get());
  }
#endif
}
}  // namespace

void textureCacheNextScene() {
  trimCache();
  ++g_sceneGen;
  // The expected pictures are the new scene's, asked for or not yet: a
  // picture it shows only later in its visit (a haze that starts after a
  // quarter second) survives the list it hands over for the scene after it.
  for (auto& [file, e] : cache())
    if (e.expected) e.scene = g_sceneGen;
}

void textureCacheSceneBuilt() {
  if (!g_decodeAhead) return;
  for (auto& [file, e] : cache())
    if (e.scene == g_sceneGen) decodeAhead(e);
}

void expectPictures(const std::vector<std::string>& paths) {
  for (auto& [file, e] : cache()) e.expected = false;
  for (const std::string& path : paths) {
    CacheEntry& e = entryFor(path);
    e.expected = true;
    // Expected after its scene was built (the picker chooses a level once
    // the bridge is loaded): it counts as that scene's.
    e.scene = g_sceneGen;
  }
  trimCache();
  if (!g_decodeAhead) return;
  for (auto& [file, e] : cache())
    if (e.expected) decodeAhead(e);
}

void setDecodeAhead(bool on) { g_decodeAhead = on; }

std::size_t uploadAhead(SDL_Renderer* r, std::size_t budget) {
  if (!r || !g_decodeAhead) return 0;
  std::size_t spent = 0;
  for (auto& [file, e] : cache()) {
    if (!e.toUpload) continue;
    if (spent >= budget) break;
    Texture& t = *e.tex;
    if (t.uploadedTo(r)) {
      e.toUpload = false;
      continue;
    }
    if (!t.takeDecodedAhead()) continue;   // still being decoded
    spent += t.uploadSome(r, budget - spent);
    if (t.uploadedTo(r)) e.toUpload = false;
  }
  return spent;
}

void clearTextureCache() {
#ifndef __EMSCRIPTEN__
  prefetcher().stop();
#endif
  for (auto& [file, e] : cache()) e.expected = false;
  auto& c = cache();
  for (auto it = c.begin(); it != c.end();) {
    if (it->second.tex.use_count() > 1) ++it;
    else it = c.erase(it);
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
    if (e.tex) n += e.tex->pixelBytes();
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
