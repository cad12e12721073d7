// Draws the display tree through SDL_RenderGeometry.
//
// Every quad carries the full transform of its ancestors and per-vertex
// colour (tint x alpha down the tree). Consecutive quads that share a
// texture and blend mode are sent in one SDL_RenderGeometry call. Content
// units map to output pixels through the ContentArea (uniform scale, centred);
// the bars outside the content area are cleared to black.
#pragma once
#include <cstddef>
#include <vector>

#include <SDL.h>

#include "engine/content.h"
#include "engine/display.h"

namespace qm {

class Renderer {
 public:
  explicit Renderer(SDL_Renderer* r);
  ~Renderer();   // drops this renderer's GPU textures (the SDL_Renderer stays the caller's)
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  SDL_Renderer* sdl() const { return r_; }
  // Clear and draw the whole tree under `root` (no present).
  void draw(Group& root, const ContentArea& area);

  // Batching on (default) or one SDL_RenderGeometry call per quad (for the
  // comparison benchmark).
  void setBatching(bool on) { batching_ = on; }

  struct Stats {
    std::size_t drawCalls = 0, quads = 0, triangles = 0;
  };
  const Stats& lastStats() const { return stats_; }

 private:
  struct Ctx;
  void drawObject(DisplayObject& o, const Affine& parent, double alpha, const ContentArea& area);
  void addQuad(SDL_Texture* tex, BlendMode blend, const Vec2 p[4], const float uv[8], SDL_Color col);
  void addTriangles(BlendMode blend, const std::vector<SDL_Vertex>& v);
  void setBatch(SDL_Texture* tex, BlendMode blend);
  void flush();

  SDL_Renderer* r_;
  bool batching_ = true;
  Stats stats_;
  SDL_Texture* batchTex_ = nullptr;
  BlendMode batchBlend_ = BlendMode::Normal;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
};

}  // namespace qm
