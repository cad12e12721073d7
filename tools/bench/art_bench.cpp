// The cost of the high-resolution art: start-up to the first frame and the
// peak memory through a whole world, at a 1080 x 2400 phone's size, for
// each art density (1 = the 1x pictures the game had before, 2, 3). BM_RawLoadFirstFrameFiles is the floor:
// plain SDL loading the files the first frame uses and making textures of
// them. Targets: start-up within 1.05 x that floor; peak resident memory
// through a world at most 80 MB (the software renderer holds a copy of every
// texture, as a GPU driver would in its own memory).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/harness.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "game/ui/play/pictures.h"

namespace {

constexpr int kW = 1080, kH = 2400;

app::RunOptions phone(int density) {
  app::RunOptions o;
  o.assetsDir = QM_SOURCE_RES;
  o.pixelW = kW;
  o.pixelH = kH;
  o.artDensity = density;
  return o;
}

double residentMB() {
  unsigned long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu %lu", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_StartupToFirstFrameAtPhoneSize(benchmark::State& st) {
  qm::setConsoleEcho(false);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  std::size_t files = 0;
  for (auto _ : st) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    {
      app::Harness h(phone(static_cast<int>(st.range(0))));
      h.engine().attachRenderer(r);
      h.frames(1);
      h.engine().draw();
      files = qm::loadedTextureFiles().size();
      h.engine().attachRenderer(nullptr);
    }
    SDL_DestroyRenderer(r);
    qm::takeEvents();
  }
  st.counters["files"] = static_cast<double>(files);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_StartupToFirstFrameAtPhoneSize)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Plain SDL: read each file the first frame uses and make a texture of it.
void BM_RawLoadFirstFrameFiles(benchmark::State& st) {
  qm::setConsoleEcho(false);
  std::vector<std::string> files;
  {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    {
      app::Harness h(phone(static_cast<int>(st.range(0))));
      h.engine().attachRenderer(r);
      h.frames(1);
      h.engine().draw();
      files = qm::loadedTextureFiles();
      h.engine().attachRenderer(nullptr);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    qm::takeEvents();
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  for (auto _ : st) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    for (const std::string& f : files) {
      SDL_Surface* img = IMG_Load(f.c_str());
      if (!img) continue;
      SDL_Texture* t = SDL_CreateTextureFromSurface(r, img);
      benchmark::DoNotOptimize(t);
      SDL_DestroyTexture(t);
      SDL_FreeSurface(img);
    }
    SDL_DestroyRenderer(r);
  }
  st.counters["files"] = static_cast<double>(files.size());
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_RawLoadFirstFrameFiles)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Every level of a world (world 5, the last, has the most creatures): its
// bridge and its cave, each drawn, one after the other, with the peaks of
// the texture memory (decoded pixels and the renderers' copies,
// textureMemoryBytes), the heap and the process's resident memory. Each
// bridge expects its cave's pictures (the game does that) and each cave the
// next bridge's (as its exit does). With QM_GL_DISPLAY set the frames are
// drawn by SDL's OpenGL renderer on that X display as the windowed game
// draws: the next scene's pictures decoded ahead and uploaded a little each
// frame, the pixels let go once uploaded (the driver's texture memory is
// then part of the resident figure but not of the others). Else by the
// software renderer, as a headless run draws its screenshots (which holds a
// copy of every texture itself). Arguments: art density, world.
void BM_WorldPeakMemory(benchmark::State& st) {
  qm::setConsoleEcho(false);
  double peakTex = 0, peakHeap = 0, peakRss = 0, startRss = 0;
  const char* display = std::getenv("QM_GL_DISPLAY");
  const bool gl = display && *display;
  const int world = static_cast<int>(st.range(1));
  SDL_Window* window = nullptr;
  if (gl) {
    setenv("DISPLAY", display, 1);
    if (SDL_VideoInit("x11") != 0) {
      st.SkipWithError("cannot open QM_GL_DISPLAY");
      return;
    }
    window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  }
  for (auto _ : st) {
    SDL_Surface* surface = gl ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = gl ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                         : SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* target = gl ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW, kH) : nullptr;
    if (target) SDL_SetRenderTarget(r, target);
    qm::keepPixelsAfterUpload(false);
    qm::setDecodeAhead(gl);
    {
      startRss = residentMB();
      app::Harness h(phone(static_cast<int>(st.range(0))));
      h.engine().attachRenderer(r);
      auto sample = [&] {
        h.engine().draw();
        // The frames between two samples hand over their share of the
        // next scene's pictures (24 frames of the window's budget).
        if (gl) qm::uploadAhead(r, 24u << 20);
        SDL_RenderFlush(r);
        peakTex = std::max(peakTex, static_cast<double>(qm::textureMemoryBytes()) / (1024.0 * 1024.0));
        peakHeap = std::max(peakHeap, static_cast<double>(qm::Engine::heapBytes()) / (1024.0 * 1024.0));
        peakRss = std::max(peakRss, residentMB());
      };
      h.wait(3500);
      sample();
      for (int level = 7 * world - 6; level <= 7 * world; ++level) {
        h.set("on_deck", level);
        h.set("level", level);
        qm::expectPictures(play::bridge_pictures(level));
        for (int i = 0; i < 4; ++i) {
          h.wait(100);
          sample();
        }
        for (const char* scene : {"bridge", "cave"}) {
          if (level % 7 == 0 && std::string(scene) == "cave") break;
          h.gotoScene(scene, qm::Effect::None, 0);
          for (int i = 0; i < 4; ++i) {
            h.wait(400);
            sample();
          }
        }
      }
      h.engine().attachRenderer(nullptr);
    }
    qm::setDecodeAhead(false);
    if (target) SDL_DestroyTexture(target);
    SDL_DestroyRenderer(r);
    if (surface) SDL_FreeSurface(surface);
    qm::takeEvents();
  }
  if (window) SDL_DestroyWindow(window);
  if (gl) SDL_VideoQuit();
  st.counters["opengl"] = gl ? 1 : 0;
  st.counters["peak_texture_MB"] = peakTex;
  st.counters["peak_heap_MB"] = peakHeap;
  st.counters["peak_resident_MB"] = peakRss;
  st.counters["resident_before_MB"] = startRss;
}
BENCHMARK(BM_WorldPeakMemory)
    ->ArgsProduct({{1, 2, 3}, {1, 5}})
    ->ArgNames({"density", "world"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
