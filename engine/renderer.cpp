// Display tree -> batched SDL_RenderGeometry calls.
#include "engine/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/texture.h"

namespace qm {

namespace {
SDL_Color colorOf(const Color& c, double alpha) {
  auto ch = [](double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha)};
}
SDL_BlendMode sdlBlend(BlendMode b, bool opaque) {
  if (opaque) return SDL_BLENDMODE_NONE;
  return b == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}
SDL_FPoint fp(const Vec2& v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }

void rectCorners(const Affine& t, double x1, double y1, double x2, double y2, Vec2 p[4]) {
  p[0] = t.apply(x1, y1);
  p[1] = t.apply(x2, y1);
  p[2] = t.apply(x2, y2);
  p[3] = t.apply(x1, y2);
}
constexpr float kFullUV[8] = {0, 0, 1, 0, 1, 1, 0, 1};

Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
}  // namespace

Renderer::Renderer(SDL_Renderer* r) : r_(r) {}

Renderer::~Renderer() { dropRendererTextures(r_); }

void Renderer::setBatch(Texture* t, SDL_Texture* tex, BlendMode blend, bool opaque) {
  const std::uint64_t serial = t ? t->serial() : 0;
  if (!batches_.empty()) {
    const Batch& last = batches_.back();
    if (batching_ && last.tex == tex && last.serial == serial && last.blend == blend && last.opaque == opaque)
      return;
  }
  batches_.push_back({tex, t, serial, blend, opaque, static_cast<int>(verts_.size()),
                      static_cast<int>(indices_.size()), 0});
}

void Renderer::addQuad(Texture* t, SDL_Texture* tex, BlendMode blend, const Vec2 p[4], const float uv[8],
                       SDL_Color col) {
  // Blending changes nothing where the picture and its colour are opaque.
  setBatch(t, tex, blend, blend == BlendMode::Normal && col.a == 255 && t && t->opaque());
  const int first = static_cast<int>(indices_.size());
  const int base = static_cast<int>(verts_.size()) - batches_.back().firstVertex;
  auto same = [](double a, double b) { return std::fabs(a - b) < 1e-4; };
  const bool upright = same(p[0].y, p[1].y) && same(p[1].x, p[2].x) && same(p[2].y, p[3].y) &&
                       same(p[3].x, p[0].x);
  const bool sideways = same(p[0].x, p[1].x) && same(p[1].y, p[2].y) && same(p[2].x, p[3].x) &&
                        same(p[3].y, p[0].y);
  if (upright || sideways) {
    // An axis-aligned quad (mirrored or not) has its edges put on whole
    // pixels: two pictures that meet at a fractional position (a two-piece
    // heading) then share the seam's pixel row instead of leaving a gap,
    // whichever way the renderer rounds its rectangles.
    //
    // It is sent with positive extents: corners top-left, top-right,
    // bottom-right, bottom-left on screen, each keeping its texture
    // coordinate, so a mirror or flip lives in the texture coordinates only.
    // The software renderer turns such a pair of triangles into a rectangle
    // copy, flipped by the texture coordinates; a mirrored corner order
    // (right edge first) gives it a negative destination width, which it
    // draws as garbage or crashes on.
    const double x1 = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
    const double y1 = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    int slot[4];
    for (int i = 0; i < 4; ++i) {
      const bool left = same(p[i].x, x1), top = same(p[i].y, y1);
      slot[i] = top ? (left ? 0 : 1) : (left ? 3 : 2);
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
      v[slot[i]] = {{static_cast<float>(std::round(p[i].x)), static_cast<float>(std::round(p[i].y))},
                    col,
                    {uv[2 * i], uv[2 * i + 1]}};
    if (upright || tex == nullptr) {
      for (const SDL_Vertex& x : v) verts_.push_back(x);
      for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    } else {
      // A textured quad turned a quarter: the software renderer's rectangle
      // copy cannot turn the texture, so it must not see two triangles that
      // form a rectangle. Four triangles around the centre keep it on its
      // triangle path; every renderer draws the same pixels.
      SDL_Vertex c = v[0];
      c.position.x = (v[0].position.x + v[2].position.x) / 2;
      c.position.y = (v[0].position.y + v[2].position.y) / 2;
      c.tex_coord.x = (v[0].tex_coord.x + v[2].tex_coord.x) / 2;
      c.tex_coord.y = (v[0].tex_coord.y + v[2].tex_coord.y) / 2;
      for (const SDL_Vertex& x : v) verts_.push_back(x);
      verts_.push_back(c);
      for (int k : {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0}) indices_.push_back(base + k);
    }
  } else {
    for (int i = 0; i < 4; ++i) verts_.push_back({fp(p[i]), col, {uv[2 * i], uv[2 * i + 1]}});
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
  }
  batches_.back().indices += static_cast<int>(indices_.size()) - first;
  ++stats_.quads;
}

void Renderer::addTriangles(BlendMode blend, const std::vector<SDL_Vertex>& v) {
  setBatch(nullptr, nullptr, blend, false);
  Batch& b = batches_.back();
  const int base = static_cast<int>(verts_.size()) - b.firstVertex;
  for (std::size_t i = 0; i < v.size(); ++i) {
    verts_.push_back(v[i]);
    indices_.push_back(base + static_cast<int>(i));
  }
  b.indices += static_cast<int>(v.size());
}

// A hash of what reaches the screen: each batch's picture, blend and size,
// then every vertex (place, colour, texture coordinates), 32 bits at a time.
std::uint64_t Renderer::signature() const {
  static_assert(sizeof(SDL_Vertex) % 4 == 0);
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
      std::uint32_t w;
      std::memcpy(&w, p + i, 4);
      h = (h ^ w) * 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
    }
  };
  for (const Batch& b : batches_) {
    mix(&b.serial, sizeof b.serial);
    const int blend = static_cast<int>(b.blend);
    mix(&blend, sizeof blend);
    mix(&b.indices, sizeof b.indices);
  }
  mix(verts_.data(), verts_.size() * sizeof(SDL_Vertex));
  return h;
}

bool Renderer::prepare(Group& root, const ContentArea& area) {
  stats_ = {};
  batches_.clear();
  verts_.clear();
  indices_.clear();
  area_ = area;
  const Affine base{area.scale, 0, 0, area.scale, area.offsetX, area.offsetY};
  drawObject(root, base, 1.0, area);
  prepared_ = signature();
  return !anySubmitted_ || prepared_ != submitted_;
}

std::vector<Renderer::PreparedBatch> Renderer::prepared() const {
  std::vector<PreparedBatch> out;
  for (std::size_t i = 0; i < batches_.size(); ++i) {
    const Batch& b = batches_[i];
    const int end = i + 1 < batches_.size() ? batches_[i + 1].firstVertex : static_cast<int>(verts_.size());
    out.push_back({b.texture, b.blend, b.opaque, verts_.data() + b.firstVertex, end - b.firstVertex,
                   indices_.data() + b.firstIndex, b.indices});
  }
  return out;
}

void Renderer::submit() {
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  // Nothing is drawn outside the visible box (sparks and fireballs that fly
  // past the screen's edge stay out of the bars).
  const ContentArea& area = area_;
  double x1, y1, x2, y2;
  area.visiblePixels(x1, y1, x2, y2);
  const int cx1 = std::max(0, static_cast<int>(std::lround(x1)));
  const int cy1 = std::max(0, static_cast<int>(std::lround(y1)));
  const int cx2 = std::min(area.pixelW, static_cast<int>(std::lround(x2)));
  const int cy2 = std::min(area.pixelH, static_cast<int>(std::lround(y2)));
  const bool clip = cx1 > 0 || cy1 > 0 || cx2 < area.pixelW || cy2 < area.pixelH;
  if (clip) {
    const SDL_Rect box{cx1, cy1, std::max(0, cx2 - cx1), std::max(0, cy2 - cy1)};
    SDL_RenderSetClipRect(r_, &box);
  }
  for (const Batch& b : batches_) {
    if (b.indices == 0) continue;
    if (b.tex) SDL_SetTextureBlendMode(b.tex, sdlBlend(b.blend, b.opaque));
    else SDL_SetRenderDrawBlendMode(r_, sdlBlend(b.blend, b.opaque));
    const int nv = (&b == &batches_.back() ? static_cast<int>(verts_.size()) : (&b + 1)->firstVertex) -
                   b.firstVertex;
    SDL_RenderGeometry(r_, b.tex, verts_.data() + b.firstVertex, nv, indices_.data() + b.firstIndex,
                       b.indices);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<std::size_t>(b.indices) / 3;
  }
  if (clip) SDL_RenderSetClipRect(r_, nullptr);
  submitted_ = prepared_;
  anySubmitted_ = true;
}

void Renderer::draw(Group& root, const ContentArea& area) {
  prepare(root, area);
  submit();
}

void Renderer::drawObject(DisplayObject& o, const Affine& parent, double parentAlpha, const ContentArea& area) {
  if (!o.isVisible || o.alpha <= 0) return;
  const double alpha = parentAlpha * std::min(1.0, o.alpha);
  const Affine t = parent * o.localTransform();
  switch (o.kind()) {
    case Kind::Group: {
      auto& g = static_cast<Group&>(o);
      for (std::size_t i = 0; i < g.numChildren(); ++i) drawObject(*g.child(i), t, alpha, area);
      break;
    }
    case Kind::Image: {
      auto& img = static_cast<Image&>(o);
      if (!img.texture()) break;
      SDL_Texture* tex = img.texture()->sdlTexture(r_);
      if (!tex) break;
      Vec2 p[4];
      rectCorners(t, 0, 0, img.width(), img.height(), p);
      addQuad(img.texture().get(), tex, o.blendMode, p, kFullUV, colorOf(o.tint, alpha));
      break;
    }
    case Kind::Sprite: {
      auto& sp = static_cast<Sprite&>(o);
      const auto& sheet = sp.sheet();
      if (!sheet.texture() || sheet.frameCount() == 0) break;
      auto& texObj = *sheet.texture();
      SDL_Texture* tex = texObj.sdlTexture(r_);
      if (!tex) break;
      const ResolvedFrame& f = sheet.frame(sp.sheetFrame());
      const double tw = std::max(1, texObj.width()), th = std::max(1, texObj.height());
      // The sprite's box is the untrimmed frame; scale it to the sprite's size.
      const double kx = f.frameW > 0 ? sp.width() / f.frameW : 1;
      const double ky = f.frameH > 0 ? sp.height() / f.frameH : 1;
      Vec2 p[4];
      rectCorners(t, f.offX * kx, f.offY * ky, (f.offX + f.w) * kx, (f.offY + f.h) * ky, p);
      // Half a texel in from the frame's edges, so linear filtering never
      // picks up the neighbouring frame of the sheet (frames are given in 1x
      // texels; a 2x or 3x sheet's texel is a half or a third of one).
      const double half = 0.5 / texObj.density();
      const double ix = f.uw > 1 ? half : 0, iy = f.vh > 1 ? half : 0;
      const float u1 = static_cast<float>((f.u + ix) / tw), v1 = static_cast<float>((f.v + iy) / th);
      const float u2 = static_cast<float>((f.u + f.uw - ix) / tw);
      const float v2 = static_cast<float>((f.v + f.vh - iy) / th);
      const float uv[8] = {u1, v1, u2, v1, u2, v2, u1, v2};
      addQuad(&texObj, tex, o.blendMode, p, uv, colorOf(o.tint, alpha));
      break;
    }
    case Kind::Rect: {
      auto& r = static_cast<Rect&>(o);
      Vec2 p[4];
      rectCorners(t, 0, 0, r.width(), r.height(), p);
      addQuad(nullptr, nullptr, o.blendMode, p, kFullUV, colorOf(o.tint, alpha));
      if (r.strokeWidth > 0 && r.strokeColor.a > 0) {
        const double s = r.strokeWidth, w = r.width(), h = r.height();
        const SDL_Color sc = colorOf(r.strokeColor, alpha);
        const double edges[4][4] = {{-s / 2, -s / 2, w + s / 2, s / 2},
                                    {-s / 2, h - s / 2, w + s / 2, h + s / 2},
                                    {-s / 2, s / 2, s / 2, h - s / 2},
                                    {w - s / 2, s / 2, w + s / 2, h - s / 2}};
        for (const auto& e : edges) {
          rectCorners(t, e[0], e[1], e[2], e[3], p);
          addQuad(nullptr, nullptr, o.blendMode, p, kFullUV, sc);
        }
      }
      break;
    }
    case Kind::Circle: {
      auto& c = static_cast<Circle&>(o);
      const double r = c.radius();
      const double px = r * area.scale * std::max(std::fabs(o.xScale), std::fabs(o.yScale));
      const int n = std::clamp(static_cast<int>(px), 12, 96);
      const SDL_Color col = colorOf(o.tint, alpha);
      std::vector<SDL_Vertex> v;
      v.reserve(static_cast<std::size_t>(n) * 3);
      const Vec2 centre = t.apply(r, r);
      for (int i = 0; i < n; ++i) {
        const double a1 = 2 * M_PI * i / n, a2 = 2 * M_PI * (i + 1) / n;
        v.push_back({fp(centre), col, {0, 0}});
        v.push_back({fp(t.apply(r + r * std::cos(a1), r + r * std::sin(a1))), col, {0, 0}});
        v.push_back({fp(t.apply(r + r * std::cos(a2), r + r * std::sin(a2))), col, {0, 0}});
      }
      addTriangles(o.blendMode, v);
      break;
    }
    case Kind::Line: {
      auto& l = static_cast<Line&>(o);
      const SDL_Color col = colorOf(o.tint, alpha);
      const double hw = std::max(0.5, l.strokeWidth) / 2;
      for (std::size_t i = 1; i < l.points.size(); ++i) {
        const Vec2 a = l.points[i - 1], b = l.points[i];
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len <= 0) continue;
        const double nx = -dy / len * hw, ny = dx / len * hw;
        const Vec2 p[4] = {t.apply(a.x + nx, a.y + ny), t.apply(b.x + nx, b.y + ny),
                           t.apply(b.x - nx, b.y - ny), t.apply(a.x - nx, a.y - ny)};
        addQuad(nullptr, nullptr, o.blendMode, p, kFullUV, col);
      }
      break;
    }
    case Kind::Text:
    case Kind::EmbossedText: {
      auto& tx = static_cast<Text&>(o);
      const int px = std::max(1, static_cast<int>(std::lround(tx.fontSize() * area.scale)));
      auto& c = tx.renderCache;
      if (!c || c->text != tx.text() || c->font != tx.font() || c->pixelSize != px || c->align != tx.align()) {
        if (!c) c = std::make_shared<Text::RenderCache>();
        c->text = tx.text();
        c->font = tx.font();
        c->pixelSize = px;
        c->align = tx.align();
        SDL_Surface* s = rasteriseText(tx.font(), px, tx.text(), tx.align());
        c->texture = s ? std::make_shared<Texture>("text", s) : nullptr;
      }
      if (!c->texture) break;
      SDL_Texture* tex = c->texture->sdlTexture(r_);
      if (!tex) break;
      const double k = tx.fontSize() / px;   // content units per raster pixel
      const double rw = c->texture->width() * k, rh = c->texture->height() * k;
      double x0 = 0;
      if (tx.align() == TextAlign::Center) x0 = (tx.width() - rw) / 2;
      if (tx.align() == TextAlign::Right) x0 = tx.width() - rw;
      Vec2 p[4];
      if (tx.outline.a > 0 && tx.outlineWidth > 0) {
        // Copies of the letters shifted in eight directions by the rim's
        // width in output pixels, at most a tenth of the letters' height
        // on screen so a text growing in from a speck is no dark blot.
        const double onScreenPx = tx.fontSize() * std::hypot(t.c, t.d);
        const double d = std::min(std::max(1.0, tx.outlineWidth * area.scale), onScreenPx / 10);
        const SDL_Color oc = colorOf(tx.outline, alpha);
        for (int i = 0; i < 8 && d > 0; ++i) {
          const double a = M_PI / 4 * i;
          rectCorners(translate(d * std::cos(a), d * std::sin(a)) * t, x0, 0, x0 + rw, rh, p);
          addQuad(c->texture.get(), tex, o.blendMode, p, kFullUV, oc);
        }
      }
      if (o.kind() == Kind::EmbossedText) {
        auto& em = static_cast<EmbossedText&>(o);
        const double d = std::max(1.0 / area.scale, tx.fontSize() / 24);   // one pixel at least
        rectCorners(t * translate(d, d), x0, 0, x0 + rw, rh, p);
        addQuad(c->texture.get(), tex, o.blendMode, p, kFullUV, colorOf(em.highlight, alpha));
        rectCorners(t * translate(-d, -d), x0, 0, x0 + rw, rh, p);
        addQuad(c->texture.get(), tex, o.blendMode, p, kFullUV, colorOf(em.shadow, alpha));
      }
      rectCorners(t, x0, 0, x0 + rw, rh, p);
      addQuad(c->texture.get(), tex, o.blendMode, p, kFullUV, colorOf(o.tint, alpha));
      break;
    }
  }
}

}  // namespace qm
