// Drawing through a software renderer: pixels, tint, alpha, blending,
// batching, letterbox bars, text and the placeholder for missing pictures.
#include <gtest/gtest.h>

#include <functional>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/engine.h"
#include "engine/renderer.h"
#include "engine/text.h"
#include "engine/texture.h"
#include "tests/engine/core_fixture.h"

using namespace qm;
using qmtest::EngineTest;

namespace {
struct Canvas {
  SDL_Surface* surface;
  SDL_Renderer* sdl;
  Canvas(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    sdl = SDL_CreateSoftwareRenderer(surface);
  }
  ~Canvas() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  SDL_Color at(int x, int y) const {
    const Uint32 px = static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
    SDL_Color c;
    SDL_GetRGBA(px, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
};

void expectColor(SDL_Color c, int r, int g, int b, int tol = 3) {
  EXPECT_NEAR(c.r, r, tol);
  EXPECT_NEAR(c.g, g, tol);
  EXPECT_NEAR(c.b, b, tol);
}

// A solid w x h PNG in the resource directory.
void writePng(const std::string& path, int w, int h, SDL_Color c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}
}  // namespace

TEST_F(EngineTest, QuadsDrawWithTintAlphaAndAdditiveBlending) {
  writePng(res("white.png"), 4, 4, {255, 255, 255, 255});
  Engine& e = start();
  Canvas cv(320, 480);
  Renderer rd(cv.sdl);
  Group& root = e.stage().root();
  Rect* red = root.make<Rect>(100, 100);
  red->anchorX = red->anchorY = 0;
  red->tint = {1, 0, 0, 1};
  Rect* half = root.make<Rect>(50, 50);   // half-transparent blue over the red
  half->anchorX = half->anchorY = 0;
  half->tint = {0, 0, 1, 1};
  half->alpha = 0.5;
  Group* g = root.make<Group>();   // additive green picture inside a group at 200, 0
  g->x = 200;
  Rect* bg = g->make<Rect>(50, 50);
  bg->anchorX = bg->anchorY = 0;
  bg->tint = {1, 0, 0, 1};
  Image* add = g->make<Image>("white.png", 50, 50);
  add->anchorX = add->anchorY = 0;
  add->tint = {0, 1, 0, 1};
  add->blendMode = BlendMode::Add;
  rd.draw(e.stage().top(), e.content());
  SDL_RenderFlush(cv.sdl);
  expectColor(cv.at(75, 75), 255, 0, 0);
  expectColor(cv.at(25, 25), 128, 0, 128, 4);
  expectColor(cv.at(225, 25), 255, 255, 0);
  expectColor(cv.at(300, 300), 0, 0, 0);   // cleared background
}

TEST_F(EngineTest, LetterboxBarsStayBlackAndContentIsCentred) {
  cfg.pixelW = 320;
  cfg.pixelH = 520;   // 20 px bars above and below a 320 x 480 area
  Engine& e = start();
  Canvas cv(320, 520);
  Renderer rd(cv.sdl);
  Rect* full = e.stage().root().make<Rect>(320, 480);
  full->anchorX = full->anchorY = 0;
  full->tint = {1, 1, 1, 1};
  rd.draw(e.stage().top(), e.content());
  SDL_RenderFlush(cv.sdl);
  expectColor(cv.at(160, 10), 0, 0, 0);
  expectColor(cv.at(160, 25), 255, 255, 255);
  expectColor(cv.at(160, 495), 255, 255, 255);
  expectColor(cv.at(160, 510), 0, 0, 0);
}

TEST_F(EngineTest, ConsecutiveQuadsOfOneTextureShareADrawCall) {
  writePng(res("a.png"), 8, 8, {255, 255, 255, 255});
  writePng(res("b.png"), 8, 8, {255, 255, 255, 255});
  Engine& e = start();
  Canvas cv(320, 480);
  Renderer rd(cv.sdl);
  Group& root = e.stage().root();
  for (int i = 0; i < 10; ++i) root.make<Image>("a.png")->x = i * 10;   // one batch
  root.make<Image>("b.png");                                           // new texture
  root.make<Image>("a.png")->blendMode = BlendMode::Add;                 // new blend mode
  root.make<Rect>(5, 5);                                               // untextured
  root.make<Rect>(5, 5);
  rd.draw(e.stage().top(), e.content());
  EXPECT_EQ(rd.lastStats().quads, 14u);
  EXPECT_EQ(rd.lastStats().drawCalls, 4u);
  rd.setBatching(false);
  rd.draw(e.stage().top(), e.content());
  EXPECT_EQ(rd.lastStats().drawCalls, 14u);
  EXPECT_GT(e.textureBytes(), 0u);
}

TEST_F(EngineTest, ImagesDrawTheirPixelsAndMissingOnesAPlaceholder) {
  writePng(res("green.png"), 4, 4, {0, 255, 0, 255});
  Engine& e = start();
  Canvas cv(320, 480);
  Renderer rd(cv.sdl);
  Image* img = e.stage().root().make<Image>("green.png", 40, 40);
  img->anchorX = img->anchorY = 0;
  img->tint = {1, 1, 1, 1};
  Image* missing = e.stage().root().make<Image>("gfx/none.png", 40, 40);
  missing->x = 200;
  missing->y = 200;
  takeEvents();
  rd.draw(e.stage().top(), e.content());
  SDL_RenderFlush(cv.sdl);
  expectColor(cv.at(20, 20), 0, 255, 0);
  const SDL_Color p = cv.at(200, 200);
  EXPECT_TRUE(p.r > 0 || p.g > 0 || p.b > 0);   // something visible is drawn
  // One line naming the missing file, however often it is drawn or made again.
  rd.draw(e.stage().top(), e.content());
  missing->removeSelf();
  e.stage().root().make<Image>("gfx/none.png", 40, 40);
  rd.draw(e.stage().top(), e.content());
  int lines = 0;
  for (const auto& l : takeEvents().console) lines += l.find("gfx/none.png") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(EngineTest, TextRastersAtOutputSizeAndIsCachedUntilItChanges) {
  cfg.pixelW = 640;
  cfg.pixelH = 960;   // two pixels per content unit
  Engine& e = start();
  if (resolveFontFile(Text::systemFont()).empty()) GTEST_SKIP() << "no system font installed";
  Canvas cv(640, 960);
  Renderer rd(cv.sdl);
  Text* t = e.stage().root().make<Text>("Hello", Text::systemFont(), 20);
  t->x = 100;
  t->y = 100;
  EXPECT_GT(t->width(), 20);
  EXPECT_GT(t->height(), 15);
  rd.draw(e.stage().top(), e.content());
  ASSERT_TRUE(t->renderCache && t->renderCache->texture);
  EXPECT_EQ(t->renderCache->pixelSize, 40);
  auto first = t->renderCache->texture;
  rd.draw(e.stage().top(), e.content());
  EXPECT_EQ(t->renderCache->texture, first);   // unchanged: not rasterised again
  const double w = t->width();
  t->setText("Hello, wider");
  EXPECT_GT(t->width(), w);
  rd.draw(e.stage().top(), e.content());
  EXPECT_NE(t->renderCache->texture, first);
  // Some pixel inside the text's box is lit.
  SDL_RenderFlush(cv.sdl);
  const Box b = t->contentBounds();
  bool lit = false;
  for (int y = int(b.y1 * 2); y < int(b.y2 * 2) && !lit; ++y)
    for (int x = int(b.x1 * 2); x < int(b.x2 * 2) && !lit; ++x) lit = cv.at(x, y).r > 128;
  EXPECT_TRUE(lit);
}

TEST_F(EngineTest, EmbossedTextDrawsHighlightAndShadowUnderTheText) {
  Engine& e = start();
  if (resolveFontFile(Text::systemFont()).empty()) GTEST_SKIP() << "no system font installed";
  Canvas cv(320, 480);
  Renderer rd(cv.sdl);
  e.stage().root().make<EmbossedText>("Title", Text::systemFont(), 30);
  rd.draw(e.stage().top(), e.content());
  EXPECT_EQ(rd.lastStats().quads, 3u);
  EXPECT_EQ(rd.lastStats().drawCalls, 1u);   // three quads of one raster
}

TEST_F(EngineTest, MissingFontIsMeasuredAndSkippedWithoutACrash) {
  Engine& e = start();
  Canvas cv(320, 480);
  Renderer rd(cv.sdl);
  Text* t = e.stage().root().make<Text>("abc", "fonts/none.ttf", 10);
  EXPECT_GT(t->width(), 0);
  rd.draw(e.stage().top(), e.content());
  EXPECT_EQ(rd.lastStats().quads, 0u);
}

namespace {
// A w x h PNG whose left half is `left` and right half `right`.
void writeHalves(const std::string& path, int w, int h, SDL_Color left, SDL_Color right) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Rect l{0, 0, w / 2, h}, r{w / 2, 0, w - w / 2, h};
  SDL_FillRect(s, &l, SDL_MapRGBA(s->format, left.r, left.g, left.b, left.a));
  SDL_FillRect(s, &r, SDL_MapRGBA(s->format, right.r, right.g, right.b, right.a));
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}
}  // namespace

TEST_F(EngineTest, NegativeScaleMirrorsThePicture) {
  writeHalves(res("halves.png"), 16, 16, {255, 0, 0, 255}, {0, 255, 0, 255});
  Engine& e = start();
  Canvas cv(320, 480);
  Renderer rd(cv.sdl);
  Image* plain = e.stage().root().make<Image>("halves.png", 100, 100);
  plain->x = 60;
  plain->y = 60;
  Image* mirrored = e.stage().root().make<Image>("halves.png", 100, 100);
  mirrored->x = 200;
  mirrored->y = 60;
  mirrored->xScale = -1;
  rd.draw(e.stage().top(), e.content());
  SDL_RenderFlush(cv.sdl);
  expectColor(cv.at(30, 60), 255, 0, 0);
  expectColor(cv.at(90, 60), 0, 255, 0);
  expectColor(cv.at(170, 60), 0, 255, 0);   // mirrored: right half now on the left
  expectColor(cv.at(230, 60), 255, 0, 0);
}

TEST_F(EngineTest, SpritesDrawTheirCurrentFrameIncludingTrimmedOnes) {
  // Two 8 x 8 frames side by side: frame 1 red, frame 2 green.
  writeHalves(res("sheet.png"), 16, 8, {255, 0, 0, 255}, {0, 255, 0, 255});
  Engine& e = start();
  Canvas cv(320, 480);
  Renderer rd(cv.sdl);
  SheetLayout grid;
  grid.frameWidth = 8;
  grid.frameHeight = 8;
  grid.numFrames = 2;
  grid.sheetContentWidth = 16;
  grid.sheetContentHeight = 8;
  auto sheet = ImageSheet::load("sheet.png", grid);
  Sequence seq;
  seq.name = "all";
  seq.frames = {1, 2};
  seq.time = 100;
  Sprite* sp = e.stage().root().make<Sprite>(sheet, std::vector<Sequence>{seq});
  sp->anchorX = sp->anchorY = 0;
  sp->xScale = sp->yScale = 10;   // 80 x 80 on screen
  rd.draw(e.stage().top(), e.content());
  SDL_RenderFlush(cv.sdl);
  expectColor(cv.at(40, 40), 255, 0, 0);
  sp->setFrame(2);
  rd.draw(e.stage().top(), e.content());
  SDL_RenderFlush(cv.sdl);
  expectColor(cv.at(40, 40), 0, 255, 0);

  // List form, trimmed: the green 8 x 8 rect sits at (8, 0) of a 16 x 8 frame.
  SheetLayout list;
  list.grid = false;
  list.sheetContentWidth = 16;
  list.sheetContentHeight = 8;
  SheetFrame f;
  f.x = 8;
  f.y = 0;
  f.width = 8;
  f.height = 8;
  f.trimmed = true;
  f.sourceX = 8;
  f.sourceY = 0;
  f.sourceWidth = 16;
  f.sourceHeight = 8;
  list.frames = {f};
  list.numFrames = 1;
  Sequence one;
  one.name = "one";
  one.frames = {1};
  one.time = 100;
  Sprite* tr = e.stage().root().make<Sprite>(ImageSheet::load("sheet.png", list), std::vector<Sequence>{one});
  EXPECT_EQ(tr->width(), 16);   // the untrimmed size
  tr->anchorX = tr->anchorY = 0;
  tr->y = 200;
  tr->xScale = tr->yScale = 10;   // 160 x 80: empty left half, green right half
  rd.draw(e.stage().top(), e.content());
  SDL_RenderFlush(cv.sdl);
  expectColor(cv.at(40, 240), 0, 0, 0);
  expectColor(cv.at(120, 240), 0, 255, 0);
}

TEST_F(EngineTest, CirclesLinesAndOutlinesCoverTheirShapes) {
  Engine& e = start();
  Canvas cv(320, 480);
  Renderer rd(cv.sdl);
  Group& root = e.stage().root();
  Circle* c = root.make<Circle>(20);
  c->x = 100;
  c->y = 100;
  c->tint = {1, 0, 0, 1};
  Line* l = root.make<Line>(std::vector<Vec2>{{0, 0}, {100, 0}, {100, 50}}, 4);
  l->x = 150;
  l->y = 200;
  l->tint = {0, 1, 0, 1};
  Rect* r = root.make<Rect>(100, 100);
  r->x = 100;
  r->y = 350;
  r->tint = {0, 0, 0, 0};   // no fill
  r->strokeColor = {0, 0, 1, 1};
  r->strokeWidth = 4;
  rd.draw(e.stage().top(), e.content());
  SDL_RenderFlush(cv.sdl);
  struct Probe {
    int x, y, r, g, b;
  };
  const Probe probes[] = {
      {100, 100, 255, 0, 0}, {115, 100, 255, 0, 0}, {100, 85, 255, 0, 0},   // inside the circle
      {125, 100, 0, 0, 0},   {110, 110, 255, 0, 0}, {117, 117, 0, 0, 0},    // on the diagonal
      {200, 200, 0, 255, 0}, {200, 205, 0, 0, 0},   {250, 230, 0, 255, 0},  // both line segments
      {255, 230, 0, 0, 0},                                                  // beside the second one
      {50, 350, 0, 0, 255},  {100, 301, 0, 0, 255}, {149, 399, 0, 0, 255},  // the outline
      {100, 350, 0, 0, 0},                                                  // the empty middle
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    expectColor(cv.at(p.x, p.y), p.r, p.g, p.b, 10);
  }
}

// Two pictures that meet at a fractional position (the two pieces of a
// heading) leave no row of background between them, wherever the seam falls.
TEST_F(EngineTest, PicturesMeetingAtAFractionalSeamLeaveNoGap) {
  writePng(res("top.png"), 4, 4, {0, 255, 0, 255});
  writePng(res("bottom.png"), 4, 4, {0, 0, 255, 255});
  Engine& e = start();
  for (double seam : {10.25, 10.5, 10.75, 11.0}) {
    SCOPED_TRACE(seam);
    Canvas cv(320, 480);
    Renderer rd(cv.sdl);
    Image* top = e.stage().root().make<Image>("top.png", 40, seam - 2.4);
    top->anchorX = top->anchorY = 0;
    top->y = 2.4;
    Image* bottom = e.stage().root().make<Image>("bottom.png", 40, 20);
    bottom->anchorX = bottom->anchorY = 0;
    bottom->y = seam;
    rd.draw(e.stage().top(), e.content());
    SDL_RenderFlush(cv.sdl);
    for (int y = 4; y < 28; ++y) {
      const SDL_Color c = cv.at(20, y);
      EXPECT_TRUE(c.g > 200 || c.b > 200) << "background shows at row " << y;
    }
    top->removeSelf();
    bottom->removeSelf();
  }
}

// A frame that would look the same as the last one drawn is recognised (the
// window then skips its draw and present); any visible change is not, and
// drawing what was prepared gives the same pixels as a plain draw.
TEST_F(EngineTest, UnchangedFramesAreRecognisedAndEveryVisibleChangeIsNot) {
  writePng(res("a.png"), 4, 4, {255, 0, 0, 255});
  writePng(res("b.png"), 4, 4, {0, 0, 255, 255});
  Engine& e = start();
  Canvas cv(320, 480);
  Renderer rd(cv.sdl);
  Group& root = e.stage().root();
  Image* img = root.make<Image>("a.png", 40, 40);
  img->x = 100;
  img->y = 100;
  Image* other = root.make<Image>("b.png", 40, 40);   // the same place, another picture
  other->x = 100;
  other->y = 100;
  other->isVisible = false;
  Rect* box = root.make<Rect>(20, 20);
  box->x = 200;
  box->y = 200;
  Text* label = root.make<Text>("hi", Text::systemFont(), 12, TextAlign::Left);
  label->x = 50;
  label->y = 300;
  ContentArea area = e.content();
  EXPECT_TRUE(rd.prepare(root, area)) << "nothing drawn yet";
  rd.submit();
  EXPECT_FALSE(rd.prepare(root, area));
  EXPECT_FALSE(rd.prepare(root, area)) << "preparing does not count as drawing";
  struct Case {
    const char* what;
    std::function<void()> change, undo;
  };
  const Case cases[] = {
      {"moved", [&] { img->x += 1; }, [&] { img->x -= 1; }},
      {"rotated", [&] { img->rotation = 10; }, [&] { img->rotation = 0; }},
      {"tinted", [&] { box->tint = {0, 1, 0, 1}; }, [&] { box->tint = {1, 1, 1, 1}; }},
      {"faded", [&] { box->alpha = 0.5; }, [&] { box->alpha = 1; }},
      {"hidden", [&] { box->isVisible = false; }, [&] { box->isVisible = true; }},
      {"another picture, the same quad",
       [&] { img->isVisible = false, other->isVisible = true; },
       [&] { img->isVisible = true, other->isVisible = false; }},
      {"added blending", [&] { img->blendMode = BlendMode::Add; }, [&] { img->blendMode = BlendMode::Normal; }},
      {"new text", [&] { label->setText("ho"); }, [&] { label->setText("hi"); }},
      {"to the front", [&] { img->toFront(); }, [&] { box->toFront(), label->toFront(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_TRUE(rd.prepare(root, area));
    rd.submit();
    EXPECT_FALSE(rd.prepare(root, area));
    c.undo();
    EXPECT_TRUE(rd.prepare(root, area)) << "back as before is a change from what is on screen";
    rd.submit();
  }
  area.offsetX += 5;   // the window was resized: the same tree lands elsewhere
  EXPECT_TRUE(rd.prepare(root, area));

  rd.submit();
  SDL_RenderFlush(cv.sdl);
  const SDL_Color viaHalves = cv.at(static_cast<int>(area.offsetX + 100 * area.scale),
                                    static_cast<int>(area.offsetY + 100 * area.scale));
  rd.draw(root, area);
  SDL_RenderFlush(cv.sdl);
  const SDL_Color plain = cv.at(static_cast<int>(area.offsetX + 100 * area.scale),
                                static_cast<int>(area.offsetY + 100 * area.scale));
  EXPECT_EQ(viaHalves.r, plain.r);
  EXPECT_EQ(viaHalves.b, plain.b);
  expectColor(plain, 255, 0, 0, 3);
}

// Pictures with no transparent pixel, drawn normally at full opacity, are
// drawn with blending off; anything that lets what lies beneath show
// through keeps it, and every case shows the same pixels over a red floor.
TEST_F(EngineTest, OnlyOpaquePicturesAtFullOpacityDrawWithoutBlending) {
  writePng(res("solid.png"), 4, 4, {0, 0, 255, 255});
  {
    // Blue, with one fully transparent pixel in a corner.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    const SDL_Rect corner{3, 3, 1, 1};
    SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    IMG_SavePNG(s, res("holed.png").c_str());
    SDL_FreeSurface(s);
  }
  // (Pictures let go of their decoded pixels once uploaded: the second pass
  // draws from the renderer's copy, and the flag must have outlived them.)
  Engine& e = start();
  Canvas cv(320, 480);
  Renderer rd(cv.sdl);
  Group& root = e.stage().root();
  Rect* floor = root.make<Rect>(320, 480);
  floor->anchorX = floor->anchorY = 0;
  floor->tint = {1, 0, 0, 1};
  struct Case {
    const char* what;
    const char* file;
    std::function<void(Image&)> set;
    bool opaque;
    int r, g, b;   // the picture's bottom-right pixel over the red floor
  };
  const Case cases[] = {
      {"opaque picture", "solid.png", [](Image&) {}, true, 0, 0, 255},
      {"tinted, still opaque", "solid.png", [](Image& i) { i.tint = {0.5, 0.5, 0.5, 1}; }, true, 0, 0, 128},
      {"a transparent pixel", "holed.png", [](Image&) {}, false, 255, 0, 0},
      {"faded", "solid.png", [](Image& i) { i.alpha = 0.5; }, false, 128, 0, 128},
      {"tint with alpha", "solid.png", [](Image& i) { i.tint = {1, 1, 1, 0.5}; }, false, 128, 0, 128},
      {"additive", "solid.png", [](Image& i) { i.blendMode = BlendMode::Add; }, false, 255, 0, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image* img = root.make<Image>(c.file, 40, 40);
    img->anchorX = img->anchorY = 0;
    img->x = 100;
    img->y = 100;
    c.set(*img);
    for (int pass = 0; pass < 2; ++pass) {   // the first upload, then a frame drawn from the renderer's copy
      rd.draw(e.stage().top(), e.content());
      SDL_RenderFlush(cv.sdl);
      const auto batches = rd.prepared();
      ASSERT_EQ(batches.size(), 2u);
      EXPECT_FALSE(batches[0].opaque) << "untextured";
      EXPECT_EQ(batches[1].opaque, c.opaque);
      expectColor(cv.at(139, 139), c.r, c.g, c.b, 4);
      expectColor(cv.at(0, 0), 255, 0, 0);
    }
    img->removeSelf();
  }
}
