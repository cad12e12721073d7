// Draws the display tree through SDL_RenderGeometry.
//
// Every quad carries the full transform of its ancestors and per-vertex
// colour (tint x alpha down the tree). Consecutive quads that share a
// texture and blend mode are sent in one SDL_RenderGeometry call. A picture
// with no transparent pixel, drawn normally at full opacity, is drawn with
// blending off: the same pixels, without reading back what lies under it
// (on a software rasteriser a full-screen background's blend is a sizeable
// share of the frame). Content
// units map to output pixels through the ContentArea (uniform scale, centred);
// the bars outside the content area are cleared to black.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/content.h"
#include "engine/display.h"

namespace qm {

class Texture;

class Renderer {
 public:
  explicit Renderer(SDL_Renderer* r);
  ~Renderer();   // drops this renderer's GPU textures (the SDL_Renderer stays the caller's)
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  SDL_Renderer* sdl() const { return r_; }
  // Clear and draw the whole tree under `root` (no present).
  void draw(Group& root, const ContentArea& area);
  // The same in two halves: prepare builds the frame's quads without
  // drawing and says whether they differ from the last frame submitted (the
  // same pictures, places, colours and order: the screen would not change);
  // submit clears and draws what was prepared.
  bool prepare(Group& root, const ContentArea& area);
  void submit();

  // Batching on (default) or one SDL_RenderGeometry call per quad (for the
  // comparison benchmark).
  void setBatching(bool on) { batching_ = on; }

  // What prepare built, batch by batch (valid until the next prepare):
  // for comparison programs that draw the same quads their own way.
  struct PreparedBatch {
    const Texture* texture;   // null: untextured
    BlendMode blend;
    bool opaque;              // drawn with blending off (an opaque picture at full opacity)
    const SDL_Vertex* vertices;
    int numVertices;
    const int* indices;       // into `vertices`
    int numIndices;
  };
  std::vector<PreparedBatch> prepared() const;

  struct Stats {
    std::size_t drawCalls = 0, quads = 0, triangles = 0;
  };
  const Stats& lastStats() const { return stats_; }

 private:
  struct Ctx;
  void drawObject(DisplayObject& o, const Affine& parent, double alpha, const ContentArea& area);
  struct Batch {
    SDL_Texture* tex;
    const Texture* texture;
    std::uint64_t serial;   // the Texture's, 0 for none
    BlendMode blend;
    bool opaque;            // blending off
    int firstVertex, firstIndex, indices;
  };
  void addQuad(Texture* t, SDL_Texture* tex, BlendMode blend, const Vec2 p[4], const float uv[8],
               SDL_Color col);
  void addTriangles(BlendMode blend, const std::vector<SDL_Vertex>& v);
  void setBatch(Texture* t, SDL_Texture* tex, BlendMode blend, bool opaque);
  std::uint64_t signature() const;

  SDL_Renderer* r_;
  bool batching_ = true;
  Stats stats_;
  std::vector<Batch> batches_;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  ContentArea area_;              // of the frame prepared
  std::uint64_t prepared_ = 0;    // signature of the frame prepared
  std::uint64_t submitted_ = 0;   // signature of the last frame drawn
  bool anySubmitted_ = false;
};

}  // namespace qm
