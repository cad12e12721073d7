// The window's draw path against its floor: the busiest bridge (level 34)
// drawn and presented in a real 540 x 960 window, by the game's renderer
// and by a naive program that draws the very same quads with plain SDL
// (its own textures loaded with IMG_Load, one SDL_RenderGeometry per quad).
//
// Both sides draw the same frames, over the same number of frames, in a
// window of the same size with the same kind of renderer (SDL's default
// accelerated renderer with vsync, as the game's window asks for; its name
// and the OpenGL driver's are the benchmark's label):
//
//  - `_Held`: one frame of the level in play, 3 s after it was entered,
//    drawn again every frame. The game runs its whole draw path (the
//    display tree walked, the frame built and compared with the last one,
//    then drawn whatever the comparison says); the floor draws the quads
//    the game's renderer built for that frame, taken at the same moment.
//  - `_Play`: the level played on from that moment, a step per frame. The
//    game steps, builds and draws each frame; the floor draws the frames the
//    same game produced, step for step (the game is deterministic: the
//    frames are recorded from a run of their own before the timing starts).
//
//  - `BM_WindowPair_Held`, `BM_WindowPair_Play`: the same two in one
//    process, one window and one renderer, a game frame and a floor frame
//    in turns (which goes first alternates), each timed on its own: both
//    sides meet the same load on a shared machine, so their ratio holds
//    still where separate runs' figures wander by a tenth.
//
// The figure is the process's CPU per frame, every thread of it (the
// OpenGL driver's rasteriser threads included), and the wall time. On a
// software rasteriser the game samples its pictures plainly instead of
// filtering them (app::softwareRasterised); the floor samples as the game
// does, so the same pixels are made on both sides.
//
// Needs a display (an X server, e.g. Xvfb); skipped without one.
// tools/bench/window_compare.sh runs the pairs in turns, pinned to two
// cores, and prints the medians side by side:
//   SDL_VIDEODRIVER=x11 DISPLAY=:94 taskset -c 0,1 qm_bench --benchmark_filter=Window
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/harness.h"
#include "app/window.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "game/main.h"

namespace {

constexpr int kW = 540, kH = 960;
constexpr int kFrames = 600;   // frames of each run: ten seconds of play

// The renderer in use, for the label: SDL's name for it and, for OpenGL,
// the driver's (e.g. a software rasteriser's) and its version.
std::string rendererLabel(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  std::string s = info.name ? info.name : "?";
  if (s.rfind("opengl", 0) == 0) {
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    for (unsigned int what : {0x1F01u /* GL_RENDERER */, 0x1F02u /* GL_VERSION */})
      if (const unsigned char* n = getString ? getString(what) : nullptr)
        s += std::string(" | ") + reinterpret_cast<const char*>(n);
  }
  s += (info.flags & SDL_RENDERER_PRESENTVSYNC) ? " | vsync" : " | no vsync";
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  return s + " | " + std::to_string(w) + "x" + std::to_string(h);
}

struct Window {
  SDL_Window* w = nullptr;
  SDL_Renderer* r = nullptr;
  bool plain = false;   // pictures sampled plainly, as the game's window decides
  bool open(benchmark::State& st) {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      st.SkipWithError("needs a display (DISPLAY=... with an X server such as Xvfb)");
      return false;
    }
    // SDL batches its own draw calls unless a driver is named by hint; the
    // game names none. Batching stays on should SDL_RENDER_DRIVER pick one,
    // so both sides keep drawing as the game does.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    w = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0);
    // As the game's window asks for its renderer.
    r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) {
      st.SkipWithError("no accelerated renderer");
      return false;
    }
    plain = app::softwareRasterised(r);
    if (plain) qm::setFilteredSampling(r, false);
    st.SetLabel(rendererLabel(r));
    st.counters["filtered"] = plain ? 0 : 1;
    return true;
  }
  ~Window() {
    if (r) SDL_DestroyRenderer(r);
    if (w) SDL_DestroyWindow(w);
  }
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
};

// The level-34 bridge in play, 3 s after it was entered (the hero waits at
// the door; fireballs, creatures, sparks and the dragon move), its frames
// built by the game's renderer. The same every time: the game's clock and
// random draws are simulated.
struct Bridge34 {
  std::unique_ptr<app::Harness> h;
  Bridge34(SDL_Renderer* r, bool plain) {
    qm::setConsoleEcho(false);
    qm::Files::setBackgroundWrites(true);   // as in the window: settings written off the frame thread
    app::RunOptions o;
    o.pixelW = kW;
    o.pixelH = kH;
    o.assetsDir = QM_SOURCE_RES;
    o.startGame = false;
    h = std::make_unique<app::Harness>(o);
    game::start(h->engine());
    h->frames(1);
    h->set("on_deck", 34);
    h->gotoScene("bridge");
    h->wait(3000);
    h->engine().attachRenderer(r);
    // A renderer's end forgets how its SDL renderer samples (an engine
    // before this one may have had it): said again, as the window says it.
    if (plain) qm::setFilteredSampling(r, false);
  }
  ~Bridge34() {
    h->engine().attachRenderer(nullptr);
    h.reset();
    qm::Files::setBackgroundWrites(false);
    qm::setConsoleEcho(true);
  }
  qm::Engine& engine() { return h->engine(); }
};

// The floor's copy of frames: each quad drawn with its own call, from the
// floor's own textures.
class FloorFrames {
 public:
  FloorFrames(SDL_Renderer* r, bool plain) : r_(r), plain_(plain) {}
  ~FloorFrames() {
    for (auto& [k, t] : byFile_)
      if (t) SDL_DestroyTexture(t);
    for (auto& [k, t] : bySerial_)
      if (t) SDL_DestroyTexture(t);
  }
  FloorFrames(const FloorFrames&) = delete;
  FloorFrames& operator=(const FloorFrames&) = delete;

  // Adds the frame the game's renderer last prepared.
  void capture(const qm::Renderer& game) {
    Frame f;
    f.firstQuad = quads_.size();
    for (const auto& pb : game.prepared()) {
      SDL_Texture* tex = pb.texture ? texture(const_cast<qm::Texture*>(pb.texture)) : nullptr;
      const SDL_BlendMode blend = pb.blend == qm::BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
      // One call per quad (six indices), or per run of triangles (a circle).
      const int per =
          pb.numIndices % 6 == 0 && pb.numVertices * 3 == pb.numIndices * 2 ? 6 : pb.numIndices;
      for (int k = 0; k < pb.numIndices; k += per) {
        Quad q{tex, blend, static_cast<int>(verts_.size()), 0, static_cast<int>(indices_.size()), 0};
        std::map<int, int> remap;   // the batch's vertex -> the quad's own
        for (int j = k; j < k + per; ++j) {
          const int src = pb.indices[j];
          auto [it, fresh] = remap.try_emplace(src, q.numVertices);
          if (fresh) {
            verts_.push_back(pb.vertices[src]);
            ++q.numVertices;
          }
          indices_.push_back(it->second);
          ++q.numIndices;
        }
        quads_.push_back(q);
      }
    }
    f.numQuads = quads_.size() - f.firstQuad;
    frames_.push_back(f);
  }
  std::size_t size() const { return frames_.size(); }
  std::size_t quads(std::size_t frame) const { return frames_[frame].numQuads; }

  // Clears and draws frame `i` (no present), as a naive program would.
  void draw(std::size_t i) const {
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    const Frame& f = frames_[i];
    for (std::size_t k = f.firstQuad; k < f.firstQuad + f.numQuads; ++k) {
      const Quad& q = quads_[k];
      if (q.tex) SDL_SetTextureBlendMode(q.tex, q.blend);
      else SDL_SetRenderDrawBlendMode(r_, q.blend);
      SDL_RenderGeometry(r_, q.tex, verts_.data() + q.firstVertex, q.numVertices,
                         indices_.data() + q.firstIndex, q.numIndices);
    }
  }

 private:
  struct Quad {
    SDL_Texture* tex;
    SDL_BlendMode blend;
    int firstVertex, numVertices, firstIndex, numIndices;
  };
  struct Frame {
    std::size_t firstQuad = 0, numQuads = 0;
  };
  // A picture from its file, decoded and uploaded once; a text's picture
  // (no file) from its pixels, once per text picture.
  SDL_Texture* texture(qm::Texture* t) {
    if (auto it = byFile_.find(t->file()); it != byFile_.end()) return it->second;
    if (auto it = bySerial_.find(t->serial()); it != bySerial_.end()) return it->second;
    SDL_Texture* tex = nullptr;
    if (SDL_Surface* s = IMG_Load(t->file().c_str())) {
      tex = SDL_CreateTextureFromSurface(r_, s);
      SDL_FreeSurface(s);
      byFile_[t->file()] = tex;
    } else {
      tex = t->surface() ? SDL_CreateTextureFromSurface(r_, t->surface()) : nullptr;
      bySerial_[t->serial()] = tex;
    }
    if (tex) SDL_SetTextureScaleMode(tex, plain_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return tex;
  }

  SDL_Renderer* r_;
  bool plain_;
  std::map<std::string, SDL_Texture*> byFile_;
  std::map<std::uint64_t, SDL_Texture*> bySerial_;
  std::vector<Frame> frames_;
  std::vector<Quad> quads_;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
};

// Quads per frame drawn, and (the game) how many frames differed from the
// one before (the rest the window would not have drawn at all).
struct QuadCount {
  std::size_t min = SIZE_MAX, max = 0, total = 0, frames = 0;
  void add(std::size_t q) {
    min = std::min(min, q);
    max = std::max(max, q);
    total += q;
    ++frames;
  }
  void report(benchmark::State& st) const {
    if (frames == 0) return;
    st.counters["quads"] = static_cast<double>(total) / static_cast<double>(frames);
    st.counters["quads_min"] = static_cast<double>(min);
    st.counters["quads_max"] = static_cast<double>(max);
    st.counters["frames"] = static_cast<double>(frames);
  }
};

// The game: (a step,) then the frame built and drawn and presented, as the
// window does, but drawn even when it shows nothing new.
void gameRun(benchmark::State& st, bool play) {
  Window win;
  if (!win.open(st)) return;
  Bridge34 b(win.r, win.plain);
  qm::Engine& e = b.engine();
  QuadCount count;
  double changed = 0;
  e.prepareFrame();
  e.submitFrame();   // the first draw uploads the textures: before the timing, as the floor's
  for (auto _ : st) {
    win.pump();
    if (play) e.step();
    if (e.prepareFrame()) ++changed;
    e.submitFrame();
    SDL_RenderPresent(win.r);
    count.add(e.renderer()->lastStats().quads);
  }
  count.report(st);
  st.counters["changed"] = changed;
  st.counters["draw_calls"] = static_cast<double>(e.renderer()->lastStats().drawCalls);
}

// The floor: the game's frames (held: the one frame; play: the frames of a
// run of their own, step for step) drawn quad by quad with plain SDL.
void floorRun(benchmark::State& st, bool play) {
  Window win;
  if (!win.open(st)) return;
  FloorFrames frames(win.r, win.plain);
  {
    Bridge34 b(win.r, win.plain);
    qm::Engine& e = b.engine();
    e.prepareFrame();
    frames.capture(*e.renderer());   // frame 0: the held frame
    for (int i = 0; play && i < kFrames; ++i) {
      e.step();
      e.prepareFrame();
      frames.capture(*e.renderer());
    }
  }   // the game is gone before the timing starts
  frames.draw(0);   // as the game's first draw, before the timing
  // Held: frame 0 every time; play: frames 1, 2, ... as the game's steps make them.
  const std::size_t first = play ? 1 : 0;
  QuadCount count;
  std::size_t i = first;
  for (auto _ : st) {
    win.pump();
    frames.draw(i);
    SDL_RenderPresent(win.r);
    count.add(frames.quads(i));
    if (++i == frames.size()) i = first;
  }
  count.report(st);
  st.counters["draw_calls"] = static_cast<double>(frames.quads(0));
}

double processCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);   // every thread of the process
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}
double wallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The game's frames and the floor's in turns, in one window.
void pairRun(benchmark::State& st, bool play) {
  Window win;
  if (!win.open(st)) return;
  FloorFrames frames(win.r, win.plain);
  {
    Bridge34 rec(win.r, win.plain);   // a run of its own, recorded for the floor
    qm::Engine& e = rec.engine();
    e.prepareFrame();
    frames.capture(*e.renderer());
    for (int i = 0; play && i < kFrames; ++i) {
      e.step();
      e.prepareFrame();
      frames.capture(*e.renderer());
    }
  }
  Bridge34 b(win.r, win.plain);   // the game, from the same start
  qm::Engine& e = b.engine();
  e.prepareFrame();
  e.submitFrame();   // first draws (uploads) before the timing
  SDL_RenderPresent(win.r);
  frames.draw(0);
  SDL_RenderPresent(win.r);
  const std::size_t first = play ? 1 : 0;
  std::size_t i = first;
  double cpu[2] = {0, 0}, wall[2] = {0, 0};   // [0] the game, [1] the floor
  auto timed = [&](int side, auto&& frame) {
    const double c0 = processCpuMs(), w0 = wallMs();
    win.pump();
    frame();
    SDL_RenderPresent(win.r);
    cpu[side] += processCpuMs() - c0;
    wall[side] += wallMs() - w0;
  };
  auto game = [&] {
    timed(0, [&] {
      if (play) e.step();
      e.prepareFrame();
      e.submitFrame();
    });
  };
  auto floor = [&] { timed(1, [&] { frames.draw(i); }); };
  long n = 0;
  for (auto _ : st) {
    if (n++ % 2 == 0) {
      game();
      floor();
    } else {
      floor();
      game();
    }
    if (++i == frames.size()) i = first;
  }
  const double k = 1.0 / static_cast<double>(std::max<long>(1, n));
  st.counters["game_cpu_ms"] = cpu[0] * k;
  st.counters["floor_cpu_ms"] = cpu[1] * k;
  st.counters["ratio"] = cpu[1] > 0 ? cpu[0] / cpu[1] : 0;
  st.counters["game_wall_ms"] = wall[0] * k;
  st.counters["floor_wall_ms"] = wall[1] * k;
  st.counters["quads"] = static_cast<double>(e.renderer()->lastStats().quads);
}

void BM_WindowGame_Held(benchmark::State& st) { gameRun(st, false); }
void BM_WindowFloor_Held(benchmark::State& st) { floorRun(st, false); }
void BM_WindowGame_Play(benchmark::State& st) { gameRun(st, true); }
void BM_WindowFloor_Play(benchmark::State& st) { floorRun(st, true); }
#define QM_WINDOW_BENCH(fn) \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(kFrames)
QM_WINDOW_BENCH(BM_WindowGame_Held);
QM_WINDOW_BENCH(BM_WindowFloor_Held);
QM_WINDOW_BENCH(BM_WindowGame_Play);
QM_WINDOW_BENCH(BM_WindowFloor_Play);
void BM_WindowPair_Held(benchmark::State& st) { pairRun(st, false); }
void BM_WindowPair_Play(benchmark::State& st) { pairRun(st, true); }
QM_WINDOW_BENCH(BM_WindowPair_Held);
QM_WINDOW_BENCH(BM_WindowPair_Play);

}  // namespace
