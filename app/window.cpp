// The windowed loop.
//
// Steps run at 60 per second of real time through an accumulator: a faster
// display still gets 60 steps a second, and after a stall at most
// kMaxCatchUp steps run before the loop lets the lost time go. Drawing
// happens once per shown frame. While the window is minimised or loses the
// focus the engine is suspended (clock frozen, audio paused), as a phone
// does for an app in the background.
//
// Input events are mapped by InputMapper (app/input_map.h).
#include "app/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/assets_check.h"
#include "app/autopilot/demo.h"
#include "app/frame_stats.h"
#include "app/harness.h"
#include "app/input_map.h"
#include "app/native_window.h"
#include "app/recorder.h"
#include "app/script.h"
#include "app/startup.h"
#include "engine/engine.h"
#include "engine/texture.h"
#include "game/config.h"
#include "game/main.h"
#include "game/util/settings_mgr.h"

namespace app {

bool softwareRasterised(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (!info.name || std::string(info.name).rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!name) return false;
  const std::string n = reinterpret_cast<const char*>(name);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (n.find(soft) != std::string::npos) return true;
  return false;
}

namespace {

constexpr int kMaxCatchUp = 4;

// How a session ends (the recording's closing lines, the settings on disk)
// runs once, whichever way it ends: the loop's own end (a quit, the window
// manager's close, SIGINT or SIGTERM, which SDL turns into its quit event,
// and SIGHUP, which we do), or exit() called from under the loop by Xlib
// when the X server drops the connection (the window killed from outside)
// or reports an error on a window another client destroyed.
std::function<void()> g_sessionEnd;
void endSession() {
  std::function<void()> end = std::move(g_sessionEnd);
  g_sessionEnd = nullptr;
  if (end) end();
}
void setSessionEnd(std::function<void()> end) {
  static const bool registered = std::atexit(endSession) == 0;
  (void)registered;
  g_sessionEnd = std::move(end);
}

volatile std::sig_atomic_t g_hangUp = 0;   // SIGHUP came: the loop ends as on a quit
void onHangUp(int) { g_hangUp = 1; }

// F11, and Alt+Enter, toggle fullscreen (the desktop's resolution).
bool isFullscreenToggle(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
  const SDL_Keycode k = e.key.keysym.sym;
  return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}
bool isFullscreenToggleRelease(const SDL_Event& e) {
  if (e.type != SDL_KEYUP) return false;
  const SDL_Keycode k = e.key.keysym.sym;
  return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}

// The first window: the requested size, made smaller (same shape) until it
// fits the display's usable area, leaving room for the title bar.
void fitToDisplay(int& w, int& h) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  constexpr int kTitleBar = 40;
  const double room = std::max(1, usable.h - kTitleBar);
  const double k = std::min({1.0, usable.w / static_cast<double>(w), room / h});
  if (k < 1) {
    w = std::max(1, static_cast<int>(w * k));
    h = std::max(1, static_cast<int>(h * k));
  }
}

// The window's icon, from the asset pipeline's hicolor set.
void setIcon(SDL_Window* w, const std::string& res) {
  SDL_Surface* icon = IMG_Load((res + "/icons/hicolor/64x64/apps/quillmarch.png").c_str());
  if (!icon) return;   // a missing icon costs nothing but the icon
  SDL_SetWindowIcon(w, icon);
  SDL_FreeSurface(icon);
}

struct WindowGame {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<qm::Engine> engine;
  std::unique_ptr<InputMapper> input;
  Recorder recorder;
  bool minimised = false, focused = true;
  bool redraw = true;   // the window needs its frame again (shown, resized, exposed)
  bool demo = false;    // the autopilot plays: the player's own input is not used
  autopilot::DemoFeed feed;   // the autopilot's player, in a child process
  int outW = 0, outH = 0;   // the output size in pixels the view is letterboxed for
  Uint64 sizeDeadline = 0;   // performance counter: until when the window may still take SDL's size (0: not watching)

  ~WindowGame() { close(); }
  void close() {
    input.reset();
    engine.reset();   // before the renderer it draws with
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
  }

  void updateWindowSize() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    input->setWindowSize(ww, wh);
  }

  // Letterboxes the view anew when the renderer's output size is not the
  // one it was laid out for. Called every frame (it only reads a size):
  // a fullscreen toggle can change SDL's size without any event to say so.
  void syncOutputSize() {
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(renderer, &dw, &dh);
    if (dw <= 0 || dh <= 0 || (dw == outW && dh == outH)) return;
    outW = dw;
    outH = dh;
    // The renderer moves its viewport only on a size event: without one it
    // would still draw for the old size.
    SDL_RenderSetViewport(renderer, nullptr);
    engine->resizeOutput(dw, dh);
    updateWindowSize();
    redraw = true;
  }

  // Asked for fullscreen, SDL takes the desktop's size at once, but the
  // window only grows if a window manager makes it; without one (or with one
  // that ignores the request) the view would be laid out for a size the
  // window does not have, and shown cut (and leaving fullscreen then does not
  // give SDL the window's size back). So after each toggle the window's real
  // size is watched for a grace time: once it is the size SDL reports, or it
  // cannot be read, all is well; if it still is not by then, fullscreen is
  // given up and SDL is told the window's real size.
  void watchWindowSize() {
    constexpr double kGraceSeconds = 1.0;
    sizeDeadline =
        SDL_GetPerformanceCounter() + static_cast<Uint64>(kGraceSeconds * SDL_GetPerformanceFrequency());
  }
  void checkWindowSize() {
    if (sizeDeadline == 0) return;
    int sw = 0, sh = 0, nw = 0, nh = 0;
    SDL_GetWindowSize(window, &sw, &sh);
    if (!nativeWindowSize(window, nw, nh) || (nw == sw && nh == sh)) {
      sizeDeadline = 0;
      return;
    }
    if (SDL_GetPerformanceCounter() < sizeDeadline) return;
    sizeDeadline = 0;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
      SDL_SetWindowFullscreen(window, 0);
      std::fprintf(stderr,
                   "quillmarch: the window manager did not make the window fullscreen (%dx%d, not %dx%d); "
                   "it stays a window\n",
                   nw, nh, sw, sh);
    }
    SDL_SetWindowSize(window, nw, nh);   // SDL's size is the window's again
  }

  // Once per frame, after the events.
  void checkOutput() {
    checkWindowSize();
    syncOutputSize();
  }

  // Returns false when the window is closed.
  bool handle(const SDL_Event& e) {
    if (e.type == SDL_QUIT) return false;
    if (isFullscreenToggle(e)) {
      const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      watchWindowSize();
      syncOutputSize();   // SDL's new size may come with no event
      return true;
    }
    if (isFullscreenToggleRelease(e)) return true;   // the game never saw the press
    if (e.type != SDL_WINDOWEVENT) {
      if (!demo) input->handle(e);
      return true;
    }
    switch (e.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        syncOutputSize();
        updateWindowSize();
        redraw = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        syncOutputSize();
        redraw = true;
        break;
      case SDL_WINDOWEVENT_MINIMIZED: minimised = true; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN: minimised = false; break;
      case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
      default: break;
    }
    engine->setSuspended(minimised || !focused);   // freezes the clock, pauses the audio
    return true;
  }
};

// Opens the window and its renderer (after the start-up asset check and
// the display checks). Returns 0, or the exit code after one line on
// stderr (SDL is shut down again then); `res` is the resource directory,
// `dw` x `dh` the drawable size in pixels.
int openWindow(const AppOptions& o, const char* argv0, WindowGame& g, std::string& res, int& dw, int& dh) {
  // The assets first: a missing one stops us before any window opens.
  try {
    res = resolveAssets(o.run.assetsDir, argv0, true);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "quillmarch: %s\n", ex.what());
    return 1;
  }
  const char* askedDriver = std::getenv("SDL_VIDEODRIVER");
  const bool driverAsked = askedDriver && *askedDriver;
  auto noDisplay = [](const char* drv) {
    std::fprintf(stderr,
                 "quillmarch: no display to open a window on (%s); set DISPLAY, or use --headless --script FILE\n",
                 drv);
  };
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // No X11 or Wayland display: say so before SDL probes (and complains).
  if (!driverAsked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return 1;
  }
#endif
  // The autopilot's player starts before any window exists (a forked
  // process must not share the window's connection).
  if (o.autopilot) {
    std::string why;
    if (!g.feed.start(o, why)) {
      std::fprintf(stderr, "quillmarch: %s\n", why.c_str());
      return 1;
    }
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "quillmarch: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  // Without a display SDL falls back to drivers that show nothing: the game
  // would run unseen until killed. Only an explicit SDL_VIDEODRIVER asks for them.
  if (const char* drv = SDL_GetCurrentVideoDriver();
      drv && !driverAsked && (std::string(drv) == "offscreen" || std::string(drv) == "dummy")) {
    noDisplay((std::string("only SDL's \"") + drv + "\" video driver works here").c_str());
    SDL_Quit();
    return 1;
  }
  {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int winW = o.run.pixelW, winH = o.run.pixelH;
    fitToDisplay(winW, winH);
    g.window = SDL_CreateWindow("Quillmarch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH, flags);
    if (!g.window) {
      std::fprintf(stderr, "quillmarch: cannot open a window: %s\n", SDL_GetError());
      g.close();
      SDL_Quit();
      return 1;
    }
    setIcon(g.window, res);
    g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!g.renderer) g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_SOFTWARE);
    if (!g.renderer) {
      std::fprintf(stderr, "quillmarch: cannot draw in the window: %s\n", SDL_GetError());
      g.close();
      SDL_Quit();
      return 1;
    }
    if (softwareRasterised(g.renderer)) qm::setFilteredSampling(g.renderer, false);
    dw = 0;
    dh = 0;
    SDL_GetRendererOutputSize(g.renderer, &dw, &dh);
    if (dw <= 0 || dh <= 0) {
      dw = o.run.pixelW;
      dh = o.run.pixelH;
    }
  }
  return 0;
}

double msBetween(Uint64 a, Uint64 b) {
  static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(b - a) * 1000.0 / freq;
}

// Pixels of the next scene's pictures handed to the renderer each frame
// (decoded on their own thread meanwhile): about a millisecond of a software
// rasteriser's upload; a 1x background goes over two frames, a 3x one over
// fourteen, and no frame carries a whole scene's uploads.
constexpr std::size_t kUploadAheadBytes = 1u << 20;

// Draws the frame if it shows anything new (or `force`), then presents it;
// either way hands some of the next scene's pictures to the renderer. Sets
// `drawEnd` (after the draw calls and the uploads) and returns whether it drew.
bool showFrame(WindowGame& g, bool force, Uint64& drawEnd) {
  const bool changed = g.engine->prepareFrame();
  if (!changed && !force) {
    qm::uploadAhead(g.renderer, kUploadAheadBytes);
    drawEnd = SDL_GetPerformanceCounter();
    return false;
  }
  g.engine->submitFrame();
  qm::uploadAhead(g.renderer, kUploadAheadBytes);
  drawEnd = SDL_GetPerformanceCounter();
  SDL_RenderPresent(g.renderer);
  return true;
}

// The next scene's pictures are decoded on a thread of their own and handed
// to the renderer a little each frame, so a scene change waits for neither.
void decodeAhead() {
  qm::keepPixelsAfterUpload(false);   // the renderer's copy is the one drawn from
  qm::setDecodeAhead(true);
}

void openStats(const AppOptions& o, FrameStats& stats) {
  if (!o.frameStats.empty() && !stats.open(o.frameStats))
    std::fprintf(stderr, "quillmarch: cannot write the frame stats %s (the game runs without them)\n",
                 o.frameStats.c_str());
}

}  // namespace

int runWindow(const AppOptions& o, const char* argv0) {
  int rc = 0;
  {
    WindowGame g;
    std::string res;
    int dw = 0, dh = 0;
    if (int bad = openWindow(o, argv0, g, res, dw, dh)) {
      g.close();
      return bad;
    }

    std::string docs = o.run.dataDir.empty() ? qm::Files::defaultDocumentsDir("quillmarch", "quillmarch")
                                             : o.run.dataDir;
    std::string demoDocs;   // the demo plays from a fresh data directory, removed at the end
    if (o.autopilot) {
      std::error_code ec;
      std::string templ = (std::filesystem::temp_directory_path(ec) / "quillmarch-demo-XXXXXX").string();
      if (ec || !mkdtemp(templ.data())) templ = "/tmp/quillmarch-demo";
      docs = demoDocs = templ;
    }
    {
      std::error_code ec;   // a new --data-dir is made, as the headless run does
      std::filesystem::create_directories(docs, ec);
      if (ec || !std::filesystem::is_directory(docs))
        std::fprintf(stderr, "quillmarch: cannot make the data directory %s: %s (settings will not be kept)\n",
                     docs.c_str(), ec.message().c_str());
    }

    // The content area is chosen once, here, from the first drawable size;
    // resizing and fullscreen only rescale its letterboxed view. The demo's
    // is the player's, whatever size the window got.
    Launch l;
    if (o.autopilot) {
      const game::DeviceSize dev = game::portrait_device_for(o.run.pixelW, o.run.pixelH);
      l.deviceW = dev.W;
      l.deviceH = dev.H;
    }
    qm::EngineConfig& cfg = l.engine;
    cfg.pixelW = dw;
    cfg.pixelH = dh;
    cfg.headless = false;
    cfg.platform = o.run.platform;
    cfg.documentsDir = docs;
    cfg.resourceDir = res;
    cfg.epoch = o.run.epoch;
    if (o.autopilot) {
      // The player's game counts its wall clock in game time from the epoch.
      cfg.simulatedWallClock = true;
    }
    if (!o.record.empty()) {
      // A recorded session counts its wall clock from the start in game
      // time, as the headless replay does: the game seeds its random draws
      // from it, and real time runs on through stalls and suspensions.
      cfg.epoch = static_cast<std::int64_t>(std::time(nullptr));
      cfg.simulatedWallClock = true;
      cfg.keepEvents = true;   // the final state lists every event, as the replay's does
    }
    cfg.seed = o.run.seed;
    cfg.silentAudio = false;
    l.engineMade = [&](qm::Engine& e) {
      e.attachRenderer(g.renderer);
      g.input = std::make_unique<InputMapper>(e, &g.recorder);
      g.updateWindowSize();
      g.demo = o.autopilot;
      g.outW = dw;
      g.outH = dh;
      if (o.fullscreen) g.watchWindowSize();
      if (!o.record.empty() && !g.recorder.open(o.record, dw, dh, e.osTime(), o.run.seed, o.run.platform)) {
        std::fprintf(stderr, "quillmarch: cannot write the recording %s\n", o.record.c_str());
        throw std::runtime_error("");
      }
      // A settings write must never cost a frame: the writer thread does
      // the flush to disk; everything queued is written before we exit.
      qm::Files::setBackgroundWrites(true);
    };
    l.gameStarted = [&](qm::Engine&) {
      decodeAhead();
      if (g.recorder.isOpen()) g.recorder.settings(settings_mgr::table());   // the replay starts from these
    };
    try {
      launch(l, g.engine);
      // The player starts later levels with their progress set, as here.
      if (o.autopilot && o.firstLevel > 1) settings_mgr::putSetting("level", o.firstLevel);

      setSessionEnd([&] {
        if (g.recorder.isOpen()) {
          const nlohmann::json live = g.engine->state();
          g.recorder.close(g.engine->stepCount(), &live);
        }
        qm::Files::flushWrites();
        if (!demoDocs.empty()) {
          std::error_code ec;
          std::filesystem::remove_all(demoDocs, ec);
        }
        if (o.autopilot) {
          const int st = g.feed.finish(false);
          if (st > 0) rc = st;
        }
      });
      g_hangUp = 0;
      std::signal(SIGHUP, onHangUp);

      FrameStats stats;
      openStats(o, stats);
      const Uint64 t0 = SDL_GetPerformanceCounter();
      Uint64 last = t0;
      double acc = 0;
      bool running = true;
      while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
          if (!g.handle(e)) running = false;
        if (g_hangUp) running = false;
        g.checkOutput();
        const Uint64 nowC = SDL_GetPerformanceCounter();
        const double elapsed = msBetween(last, nowC);
        last = nowC;
        if (g.engine->suspended()) {
          // Another client destroying the window reads to SDL as the window
          // minimised: without a check the game would wait, unseen, for a
          // restore that never comes.
          if (g.minimised && nativeWindowGone(g.window)) break;
          acc = 0;
          if (g.redraw) {   // the frozen frame, e.g. after an expose
            g.engine->draw();
            SDL_RenderPresent(g.renderer);
            g.redraw = false;
          }
          SDL_Delay(50);
          continue;
        }
        acc += elapsed;
        int steps = 0;
        if (g.demo) g.feed.poll();
        while (acc >= qm::Engine::kStepMs && steps < kMaxCatchUp) {
          if (g.demo) {
            if (!g.feed.canStep(g.engine->stepCount())) {   // the player is still thinking
              acc = 0;
              break;
            }
            g.feed.deliver(*g.engine);
          }
          g.engine->step();
          acc -= qm::Engine::kStepMs;
          ++steps;
          if (g.engine->platform().closeRequested()) {   // the app ends after this step
            running = false;
            break;
          }
        }
        if (acc >= qm::Engine::kStepMs) acc = 0;   // a stall: let the lost time go
        if (steps > 0 || g.redraw) {
          // Nothing new on screen (no tween, animation, particle, body or
          // input moved anything): no draw and no present, so an idle
          // screen costs next to nothing; the first change draws at once.
          const Uint64 updated = SDL_GetPerformanceCounter();
          Uint64 drawn = updated;
          const bool drew = showFrame(g, g.redraw, drawn);
          g.redraw = false;
          if (stats.isOpen())
            stats.frame(msBetween(t0, nowC), steps, msBetween(nowC, updated), msBetween(updated, drawn),
                        msBetween(drawn, SDL_GetPerformanceCounter()), drew,
                        g.engine->scenes().currentName());
        }
        if (steps == 0) {
          // Sleep until the next step is due, never spin: an idle screen
          // costs only its steps. (Waking up to a millisecond late is made
          // up by the accumulator.)
          const double waitMs = qm::Engine::kStepMs - acc;
          SDL_Delay(static_cast<Uint32>(std::max(1.0, waitMs)));
        }
      }
      std::signal(SIGHUP, SIG_DFL);
      endSession();
    } catch (const std::exception& ex) {
      g_sessionEnd = nullptr;   // it refers to what is going now
      if (*ex.what()) std::fprintf(stderr, "quillmarch: %s\n", ex.what());
      rc = 1;
    }
  }
  SDL_Quit();
  return rc;
}

int runScriptWindow(const AppOptions& o, const char* argv0, const std::vector<std::string>& lines) {
  int rc = 0;
  {
    WindowGame g;
    std::string res;
    int dw = 0, dh = 0;
    if (int bad = openWindow(o, argv0, g, res, dw, dh)) {
      g.close();
      SDL_Quit();
      return bad;
    }
    try {
      RunOptions run = o.run;
      run.assetsDir = res;
      run.pixelW = dw;
      run.pixelH = dh;
      Harness h(run);
      h.engine().attachRenderer(g.renderer);
      decodeAhead();
      FrameStats stats;
      openStats(o, stats);
      // Each step is shown as the window's loop would show it, then the
      // run waits for the step's real-time slot (it never runs ahead).
      const Uint64 t0 = SDL_GetPerformanceCounter();
      Uint64 stepStart = t0;
      long n = 0;
      bool forceDraw = true;
      h.setStepHook([&] {
        SDL_Event e;
        while (SDL_PollEvent(&e))
          if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) forceDraw = true;
        const Uint64 updated = SDL_GetPerformanceCounter();
        Uint64 drawn = updated;
        bool drew = false;
        if (h.engine().prepareFrame() || forceDraw) {
          h.engine().submitFrame();
          qm::uploadAhead(g.renderer, kUploadAheadBytes);
          drawn = SDL_GetPerformanceCounter();
          SDL_RenderPresent(g.renderer);
          drew = true;
        } else {
          qm::uploadAhead(g.renderer, kUploadAheadBytes);
          drawn = SDL_GetPerformanceCounter();
        }
        forceDraw = false;
        const Uint64 shown = SDL_GetPerformanceCounter();
        stats.frame(msBetween(t0, stepStart), 1, msBetween(stepStart, updated), msBetween(updated, drawn),
                    msBetween(drawn, shown), drew, h.engine().scenes().currentName());
        ++n;
        const double ahead = n * qm::Engine::kStepMs - msBetween(t0, shown);
        if (ahead > 1) SDL_Delay(static_cast<Uint32>(ahead));
        stepStart = SDL_GetPerformanceCounter();
      });
      rc = runScriptLines(h, lines, std::cout, std::cerr);
      h.setStepHook(nullptr);
      h.engine().attachRenderer(nullptr);   // before the window's renderer goes
    } catch (const std::exception& ex) {
      if (*ex.what()) std::fprintf(stderr, "quillmarch: %s\n", ex.what());
      rc = 1;
    }
  }
  SDL_Quit();
  return rc;
}

}  // namespace app
