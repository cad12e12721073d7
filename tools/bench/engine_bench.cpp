// Cost of the engine's frame: one step of a busy stage (about 80 display
// objects, 25 physics bodies and 60 live particles) with and without
// drawing, the bare Box2D step of the same world as the floor, the batched
// renderer against one SDL_RenderGeometry call per quad, and start-up of
// the whole game to its first drawn frame, and one automation state.
//
// Run a Release build: qm_bench --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true   (medians are the figures to quote)
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "engine/physics_box2d.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <vector>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/assets_check.h"
#include "app/harness.h"
#include "engine/engine.h"
#include "engine/texture.h"
#include "engine/renderer.h"
#include "engine/text.h"

namespace {

constexpr int kPixelW = 540, kPixelH = 960;
constexpr int kTiles = 30, kCoins = 20, kBodies = 25;

// A resource directory of plain generated pictures, made once per run.
const std::string& benchResources() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / "qm-bench-res").string();
    std::filesystem::create_directories(d + "/gfx");
    std::filesystem::create_directories(d + "/fx");
    const struct {
      const char* name;
      int size;
      Uint32 rgba;
    } pics[] = {{"gfx/back.png", 64, 0x203040ff}, {"gfx/tile.png", 32, 0x806040ff},
                {"gfx/coin.png", 16, 0xffd020ff}, {"gfx/crate.png", 24, 0xa06030ff},
                {"fx/glow.png", 32, 0xffffff80}};
    for (const auto& p : pics) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.size, p.size, 32, SDL_PIXELFORMAT_RGBA8888);
      SDL_FillRect(s, nullptr, p.rgba);
      IMG_SavePNG(s, (d + "/" + p.name).c_str());
      SDL_FreeSurface(s);
    }
    return d;
  }();
  return dir;
}

std::string tempDocs() {
  std::string d = (std::filesystem::temp_directory_path() / "qm-bench-docs").string();
  std::filesystem::create_directories(d);
  return d;
}

// Where the 25 bodies start: a loose grid in the upper half.
b2Vec2 bodyStart(int i) { return {40.0f + 50.0f * (i % 5), 60.0f + 45.0f * (i / 5)}; }
b2Vec2 bodyVelocity(int i) { return {(i % 2 ? 90.0f : -70.0f), 30.0f * (i % 3)}; }

// The busy stage on a live engine: a background, a row of tiles, coins,
// crates with dynamic bodies inside four static walls, and an emitter.
struct BusyStage {
  std::unique_ptr<qm::Engine> engine;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;

  BusyStage() {
    qm::setConsoleEcho(false);
    qm::EngineConfig cfg;
    cfg.contentW = 320;
    cfg.contentH = 569;
    cfg.pixelW = kPixelW;
    cfg.pixelH = kPixelH;
    cfg.documentsDir = tempDocs();
    cfg.resourceDir = benchResources();
    engine = std::make_unique<qm::Engine>(cfg);
    qm::Engine& e = *engine;
    qm::Group& g = *e.stage().root().make<qm::Group>();

    auto* back = g.make<qm::Image>("gfx/back.png", 320, 569);
    back->x = 160;
    back->y = 284.5;
    for (int i = 0; i < kTiles; ++i) {
      auto* t = g.make<qm::Image>("gfx/tile.png", 32, 32);
      t->x = 16 + 32 * (i % 10);
      t->y = 420 + 32 * (i / 10);
    }
    for (int i = 0; i < kCoins; ++i) {
      auto* c = g.make<qm::Image>("gfx/coin.png", 16, 16);
      c->x = 20 + 14 * i;
      c->y = 380;
      c->rotation = 9 * i;
    }
    e.physics().start();
    qm::box2d::world(e.physics())->SetAllowSleeping(false);
    const struct { double x, y, w, h; } walls[] = {
        {160, 404, 320, 8}, {160, 4, 320, 8}, {4, 204, 8, 400}, {316, 204, 8, 400}};
    for (const auto& w : walls) {
      auto* r = g.make<qm::Rect>(w.w, w.h);
      r->x = w.x;
      r->y = w.y;
      qm::BodyDef d;
      d.type = qm::BodyType::Static;
      d.name = "wall";
      e.physics().addBody(r, d);
    }
    for (int i = 0; i < kBodies; ++i) {
      auto* c = g.make<qm::Image>("gfx/crate.png", 24, 24);
      c->x = bodyStart(i).x;
      c->y = bodyStart(i).y;
      qm::BodyDef d;
      d.name = "crate";
      d.shapes.push_back(qm::ShapeDef::box(24, 24, 1, 0.2, 0.9));
      e.physics().addBody(c, d)->setLinearVelocity(bodyVelocity(i).x, bodyVelocity(i).y);
    }
    qm::EmitterSettings s;
    s.image = "fx/glow.png";
    s.imageWidth = s.imageHeight = 20;
    s.particlesPerBurst = 3;
    s.interval = 50;   // 60 a second, each living one second
    s.fadeIn = 100;
    s.hold = 400;
    s.fadeOut = 500;
    s.speed = 1.5;
    s.gravity = 0.02;
    s.blend = qm::BlendMode::Add;
    qm::Emitter* em = e.particles().newEmitter(&g, s);
    em->x = 160;
    em->y = 300;
    em->start();
    for (int i = 0; i < 120; ++i) e.step();   // particles reach their steady count

    surface = SDL_CreateRGBSurfaceWithFormat(0, kPixelW, kPixelH, 32, SDL_PIXELFORMAT_RGBA32);
    sdl = SDL_CreateSoftwareRenderer(surface);
    e.attachRenderer(sdl);
  }
  ~BusyStage() {
    engine.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  void counters(benchmark::State& st) {
    st.counters["bodies"] = static_cast<double>(engine->physics().bodyCount());
    st.counters["particles"] = static_cast<double>(engine->particles().liveParticles());
    if (auto* r = engine->renderer()) st.counters["draw_calls"] = static_cast<double>(r->lastStats().drawCalls);
  }
};

void BM_StepBusyStage_Draw(benchmark::State& st) {
  BusyStage b;
  for (auto _ : st) {
    b.engine->step();
    b.engine->draw();
  }
  b.counters(st);
}
BENCHMARK(BM_StepBusyStage_Draw)->Unit(benchmark::kMicrosecond);

void BM_StepBusyStage_NoDraw(benchmark::State& st) {
  BusyStage b;
  for (auto _ : st) b.engine->step();
  b.counters(st);
}
BENCHMARK(BM_StepBusyStage_NoDraw)->Unit(benchmark::kMicrosecond);

// The floor: the same bodies in a b2World built directly, one step.
void BM_Box2DBareStep(benchmark::State& st) {
  const float k = 1.0f / 30.0f;   // metres per content unit
  b2World world(b2Vec2(0, 9.8f));
  world.SetAllowSleeping(false);
  const struct { float x, y, w, h; } walls[] = {
      {160, 404, 320, 8}, {160, 4, 320, 8}, {4, 204, 8, 400}, {316, 204, 8, 400}};
  for (const auto& w : walls) {
    b2BodyDef bd;
    bd.position.Set(w.x * k, w.y * k);
    b2Body* b = world.CreateBody(&bd);
    b2PolygonShape box;
    box.SetAsBox(w.w / 2 * k, w.h / 2 * k);
    b->CreateFixture(&box, 0);
  }
  for (int i = 0; i < kBodies; ++i) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(bodyStart(i).x * k, bodyStart(i).y * k);
    bd.linearVelocity.Set(bodyVelocity(i).x * k, bodyVelocity(i).y * k);
    b2Body* b = world.CreateBody(&bd);
    b2PolygonShape box;
    box.SetAsBox(12 * k, 12 * k);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1;
    fd.friction = 0.2f;
    fd.restitution = 0.9f;
    b->CreateFixture(&fd);
  }
  for (int i = 0; i < 120; ++i) world.Step(1.0f / 60, 8, 3);
  for (auto _ : st) world.Step(1.0f / 60, 8, 3);
  st.counters["bodies"] = world.GetBodyCount();
}
BENCHMARK(BM_Box2DBareStep)->Unit(benchmark::kMicrosecond);

// Drawing the same frame: batched (consecutive quads of one texture and
// blend in one call) against one SDL_RenderGeometry call per quad.
void drawOnly(benchmark::State& st, bool batching) {
  BusyStage b;
  b.engine->renderer()->setBatching(batching);
  for (auto _ : st) b.engine->draw();
  b.counters(st);
  st.counters["quads"] = static_cast<double>(b.engine->renderer()->lastStats().quads);
}
void BM_DrawBatched(benchmark::State& st) { drawOnly(st, true); }
void BM_DrawPerQuad(benchmark::State& st) { drawOnly(st, false); }
BENCHMARK(BM_DrawBatched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPerQuad)->Unit(benchmark::kMicrosecond);

// The whole game headless: the asset check, engine, game start-up, the first
// step and the first frame drawn offscreen. Out of line so that an
// instruction counter can take exactly one start-up:
//   valgrind --tool=callgrind --toggle-collect='qmbench::measured*'
//       qm_bench --benchmark_filter=BM_StartupToFirstFrame$ --benchmark_min_time=0
}  // namespace
namespace qmbench {
[[gnu::noinline]] void measuredStartupToFirstFrame(SDL_Surface* surface) {
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  {
    app::RunOptions o;
    o.assetsDir = QM_SOURCE_RES;
    app::Harness h(o);
    h.engine().attachRenderer(r);
    h.frames(1);
    h.engine().draw();
    h.engine().attachRenderer(nullptr);
  }
  SDL_DestroyRenderer(r);
}
}  // namespace qmbench
namespace {

void BM_StartupToFirstFrame(benchmark::State& st) {
  qm::setConsoleEcho(false);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kPixelW, kPixelH, 32, SDL_PIXELFORMAT_RGBA32);
  for (auto _ : st) {
    qmbench::measuredStartupToFirstFrame(surface);
    qm::takeEvents();
  }
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

// What the game's first frame loaded, from one start-up outside the timing:
// the pictures it decoded, and each text it rasterised (the font file, the
// point size and the string).
struct FirstFrameFiles {
  struct TextRaster {
    std::string fontFile;
    int pixelSize;
    std::string text;
  };
  std::vector<std::string> pictures;
  std::vector<TextRaster> texts;
};

void collectTexts(const qm::DisplayObject& o, std::vector<FirstFrameFiles::TextRaster>& out) {
  if (const auto* t = dynamic_cast<const qm::Text*>(&o); t && t->renderCache && t->renderCache->texture)
    out.push_back({qm::resolveFontFile(t->renderCache->font), t->renderCache->pixelSize, t->renderCache->text});
  if (const auto* g = dynamic_cast<const qm::Group*>(&o))
    for (const auto& c : g->children()) collectTexts(*c, out);
}

FirstFrameFiles firstFrameFiles(SDL_Surface* surface) {
  FirstFrameFiles files;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  {
    app::RunOptions o;
    o.assetsDir = QM_SOURCE_RES;
    app::Harness h(o);
    h.engine().attachRenderer(r);
    h.frames(1);
    h.engine().draw();
    files.pictures = qm::residentPictureFiles();
    collectTexts(h.engine().stage().top(), files.texts);
    h.engine().attachRenderer(nullptr);
  }
  SDL_DestroyRenderer(r);
  qm::takeEvents();
  return files;
}

}  // namespace
namespace qmbench {
// A plain SDL program loading the same files: each picture decoded
// (IMG_Load) and made a texture of the same software renderer, each text's
// font opened and the text rasterised once. With `draw`, each also copied
// once onto the renderer at the game's scale (output pixels per content
// unit, 540 / 320), blended, and the frame presented.
[[gnu::noinline]] void measuredRawLoad(const FirstFrameFiles& files, SDL_Surface* surface, bool draw) {
  const double scale = kPixelW / 320.0;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (draw) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
  }
  auto show = [&](SDL_Surface* s, double k) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    if (draw) {
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      const SDL_Rect dst{0, 0, static_cast<int>(s->w * k), static_cast<int>(s->h * k)};
      SDL_RenderCopy(r, t, nullptr, &dst);
    }
    SDL_FreeSurface(s);
    SDL_DestroyTexture(t);
  };
  for (const std::string& f : files.pictures)
    if (SDL_Surface* s = IMG_Load(f.c_str())) show(s, scale);
  for (const auto& t : files.texts) {
    TTF_Font* font = TTF_OpenFont(t.fontFile.c_str(), t.pixelSize);
    if (!font) continue;
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, t.text.c_str(), {255, 255, 255, 255})) show(s, 1);
    TTF_CloseFont(font);
  }
  if (draw) SDL_RenderPresent(r);
  benchmark::DoNotOptimize(surface->pixels);
  SDL_DestroyRenderer(r);
}
}  // namespace qmbench
namespace {

void rawStartup(benchmark::State& st, bool draw) {
  qm::setConsoleEcho(false);
  if (!TTF_WasInit()) TTF_Init();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kPixelW, kPixelH, 32, SDL_PIXELFORMAT_RGBA32);
  const FirstFrameFiles files = firstFrameFiles(surface);
  for (auto _ : st) qmbench::measuredRawLoad(files, surface, draw);
  st.counters["pictures"] = static_cast<double>(files.pictures.size());
  st.counters["texts"] = static_cast<double>(files.texts.size());
  SDL_FreeSurface(surface);
}

// The floor of start-up: the same files loaded by plain SDL (the drawing
// itself left out).
void BM_StartupRawFloor(benchmark::State& st) { rawStartup(st, false); }
BENCHMARK(BM_StartupRawFloor)->Unit(benchmark::kMillisecond);

// The same floor with the drawing the game's first frame also does. Most of
// the game's start-up is decoding and this drawing.
void BM_StartupRawFloorDrawn(benchmark::State& st) { rawStartup(st, true); }
BENCHMARK(BM_StartupRawFloorDrawn)->Unit(benchmark::kMillisecond);

// The two above, interleaved: each iteration one start-up of the game and one
// of the drawn floor, each timed on its own (wall clock and the thread's CPU
// time), so that a load that comes and goes on a shared machine weighs on
// both alike. The counters are the medians and their ratios.
void BM_StartupAgainstFloor(benchmark::State& st) {
  qm::setConsoleEcho(false);
  if (!TTF_WasInit()) TTF_Init();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kPixelW, kPixelH, 32, SDL_PIXELFORMAT_RGBA32);
  const FirstFrameFiles files = firstFrameFiles(surface);
  auto cpuMs = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
  };
  auto wallMs = [] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  std::vector<double> gameWall, gameCpu, floorWall, floorCpu;
  for (auto _ : st) {
    double w = wallMs(), c = cpuMs();
    qmbench::measuredStartupToFirstFrame(surface);
    qm::takeEvents();
    gameWall.push_back(wallMs() - w);
    gameCpu.push_back(cpuMs() - c);
    w = wallMs();
    c = cpuMs();
    qmbench::measuredRawLoad(files, surface, true);
    floorWall.push_back(wallMs() - w);
    floorCpu.push_back(cpuMs() - c);
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double gw = median(gameWall), gc = median(gameCpu), fw = median(floorWall), fc = median(floorCpu);
  st.counters["game_ms"] = gw;
  st.counters["floor_ms"] = fw;
  st.counters["ratio"] = fw > 0 ? gw / fw : 0;
  st.counters["game_cpu_ms"] = gc;
  st.counters["floor_cpu_ms"] = fc;
  st.counters["cpu_ratio"] = fc > 0 ? gc / fc : 0;
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_StartupAgainstFloor)->Unit(benchmark::kMillisecond);

// One automation state of the main menu (what a closed-loop driver asks
// for every step): walking the named objects and building the JSON.
void BM_StateOfMenu(benchmark::State& st) {
  qm::setConsoleEcho(false);
  app::RunOptions o;
  o.assetsDir = QM_SOURCE_RES;
  app::Harness h(o);
  h.wait(4500);   // past the splash
  for (auto _ : st) benchmark::DoNotOptimize(h.state());
  st.counters["objects"] = static_cast<double>(h.state()["objects"].size());
}
BENCHMARK(BM_StateOfMenu)->Unit(benchmark::kMicrosecond);

// The start-up check that every essential asset is there and readable
// (part of start-up to first frame).
void BM_EssentialAssetCheck(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(app::checkEssentialAssets(QM_SOURCE_RES));
  st.counters["files"] = static_cast<double>(app::essentialAssets().size());
}
BENCHMARK(BM_EssentialAssetCheck)->Unit(benchmark::kMicrosecond);

// The floor the check is measured against: SDL itself loading the same files
// (every picture decoded, every sound decoded, every font opened), which is
// what the check stands in for. The check is meant to cost a small fraction
// of this (headers are read, nothing is decoded).
void BM_RawSdlLoadOfEssentialAssets(benchmark::State& st) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    st.SkipWithError("no audio device to decode sounds with");
    return;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (!TTF_WasInit()) TTF_Init();
  const std::string res = QM_SOURCE_RES;
  for (auto _ : st) {
    for (const std::string& name : app::essentialAssets()) {
      const std::string path = res + "/" + name;
      const std::string ext = name.substr(name.rfind('.') + 1);
      if (ext == "png") {
        SDL_FreeSurface(IMG_Load(path.c_str()));
      } else if (ext == "mp3") {
        if (Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1)) Mix_FreeChunk(c);
      } else if (TTF_Font* f = TTF_OpenFont(path.c_str(), 12)) {
        TTF_CloseFont(f);
      }
    }
  }
  st.counters["files"] = static_cast<double>(app::essentialAssets().size());
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
BENCHMARK(BM_RawSdlLoadOfEssentialAssets)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
