// Lazy texture loading through SDL_image, with a placeholder for bad files.
#include "engine/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "engine/asset_probe.h"
#include "engine/log.h"

namespace qm {

namespace {
std::string g_root;
std::set<Texture*>& liveTextures() {
  static std::set<Texture*> s;
  return s;
}
std::map<std::string, std::weak_ptr<Texture>>& cache() {
  static std::map<std::string, std::weak_ptr<Texture>> c;
  return c;
}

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

SDL_Surface* toRGBA(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  return c;
}
}  // namespace

Texture::Texture(std::string file) : file_(std::move(file)) { liveTextures().insert(this); }

Texture::Texture(std::string label, SDL_Surface* surface) : file_(std::move(label)) {
  liveTextures().insert(this);
  surface_ = toRGBA(surface);
  loaded_ = true;
  if (!surface_) {
    missing_ = true;
    surface_ = makePlaceholder();
  }
  w_ = surface_ ? surface_->w : 0;
  h_ = surface_ ? surface_->h : 0;
}

Texture::~Texture() {
  liveTextures().erase(this);
  for (auto& [r, t] : gpu_) SDL_DestroyTexture(t);
  if (surface_) SDL_FreeSurface(surface_);
}

void Texture::readSize() {
  if (w_ >= 0) return;
  // PNG: the IHDR chunk right after the signature holds width and height.
  if (std::FILE* f = std::fopen(file_.c_str(), "rb")) {
    unsigned char h[24];
    const bool ok = std::fread(h, 1, 24, f) == 24;
    std::fclose(f);
    if (ok && h[0] == 0x89 && h[1] == 'P' && h[2] == 'N' && h[3] == 'G' && h[12] == 'I' &&
        h[13] == 'H' && h[14] == 'D' && h[15] == 'R') {
      w_ = (h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19];
      h_ = (h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23];
      if (w_ > 0 && h_ > 0) return;
    }
  }
  load();
}

void Texture::load() {
  if (loaded_) return;
  loaded_ = true;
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
    surface_ = makePlaceholder();
  }
  if (w_ < 0 || missing_) {
    w_ = surface_ ? surface_->w : 0;
    h_ = surface_ ? surface_->h : 0;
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
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);   // pictures are scaled to the output
  gpu_.emplace_back(r, t);
  return t;
}

std::size_t Texture::bytes() const {
  return surface_ ? static_cast<std::size_t>(surface_->pitch) * surface_->h : 0;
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

std::shared_ptr<Texture> loadTexture(const std::string& path) {
  const std::string file = assetPath(path);
  auto& c = cache();
  if (auto it = c.find(file); it != c.end()) {
    if (auto t = it->second.lock()) return t;
  }
  auto t = std::make_shared<Texture>(file);
  c[file] = t;
  return t;
}

std::size_t textureMemoryBytes() {
  std::size_t n = 0;
  for (Texture* t : liveTextures()) n += t->bytes();
  return n;
}

void dropRendererTextures(SDL_Renderer* r) {
  for (Texture* t : liveTextures()) t->dropRenderer(r);
}

}  // namespace qm
