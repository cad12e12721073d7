// The game in a browser page (the web build's entry point).
//
// Start-up: the documents directory (SDL's pref path) is backed by the
// browser's IndexedDB; its files are loaded before anything else, then the
// game starts as the desktop window does. The page drives the frame loop
// (emscripten_set_main_loop, one pass per animation frame): steps run at 60
// per second of page time through an accumulator, at most kMaxCatchUp per
// pass, and the frame is drawn after any step ran. No threads: a settings
// write goes synchronously to the in-memory file system, and each completed
// write asks for the directory to be stored (writes while a store runs are
// coalesced into one more store). A hidden page suspends the engine (clock
// frozen, audio paused) as a minimised window does.
//
// The page reads the game through qm_web_state(): the same JSON as the
// headless `state` command.
#ifdef __EMSCRIPTEN__
// EM_ASM's JavaScript names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/input_map.h"
#include "app/startup.h"
#include "engine/engine.h"

namespace {

constexpr int kMaxCatchUp = 4;
constexpr const char* kResourceDir = "/res";   // packed into the page's data file

struct WebGame {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<qm::Engine> engine;
  std::unique_ptr<app::InputMapper> input;
  std::string docs;
  bool storageLoaded = false, started = false, failed = false;
  bool hidden = false, redraw = true, firstFrame = true;
  double last = 0, acc = 0;
};

WebGame& web() {
  static WebGame g;
  return g;
}

// One line on the page (not only the console), and the loop stops.
void fail(const std::string& message) {
  std::fprintf(stderr, "quillmarch: %s\n", message.c_str());
  web().failed = true;
  EM_ASM({ if (Module.qmShowError) Module.qmShowError(UTF8ToString($0)); }, message.c_str());
  emscripten_cancel_main_loop();
}

void setHidden(bool hidden) {
  WebGame& g = web();
  g.hidden = hidden;
  if (g.engine) g.engine->setSuspended(hidden);   // freezes the clock, pauses the audio
  g.redraw = true;
  g.last = emscripten_get_now();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  setHidden(e->hidden != 0);
  return EM_FALSE;
}

void updateSizes() {
  WebGame& g = web();
  int dw = 0, dh = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(g.renderer, &dw, &dh);
  SDL_GetWindowSize(g.window, &ww, &wh);
  if (dw > 0 && dh > 0) g.engine->resizeOutput(dw, dh);   // letterbox anew
  g.input->setWindowSize(ww, wh);
  g.redraw = true;
}

void start() {
  WebGame& g = web();
  g.started = true;
  try {
    app::resolveAssets(kResourceDir, nullptr, true);
  } catch (const std::exception& ex) {
    fail(ex.what());
    return;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    fail(std::string("cannot start: ") + SDL_GetError());
    return;
  }
  // The canvas is sized by the page (the whole viewport); SDL follows it.
  g.window = SDL_CreateWindow("Quillmarch", 0, 0, 390, 844,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (g.window) g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_ACCELERATED);
  if (!g.window || !g.renderer) {
    fail(std::string("this browser cannot draw the game (WebGL): ") + SDL_GetError());
    return;
  }
  int dw = 0, dh = 0;
  SDL_GetRendererOutputSize(g.renderer, &dw, &dh);
  if (dw <= 0 || dh <= 0) {
    dw = 390;
    dh = 844;
  }
  app::Launch l;
  // The content area is chosen for the canvas as it is (a phone's browser
  // is the device itself).
  l.deviceW = dw;
  l.deviceH = dh;
  // The page packs the 1x and 2x pictures only (the canvas has at most two
  // device pixels per CSS pixel): the density the screen asks for, up to 2.
  l.maxArtDensity = 2;
  qm::EngineConfig& cfg = l.engine;
  cfg.pixelW = dw;
  cfg.pixelH = dh;
  cfg.headless = false;
  cfg.platform = "web";
  cfg.documentsDir = g.docs;
  cfg.resourceDir = kResourceDir;
  cfg.epoch = 0;
  cfg.seed = static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) ^
             static_cast<std::uint64_t>(emscripten_random() * 4294967296.0);
  cfg.silentAudio = false;
  try {
    l.engineMade = [&](qm::Engine& e) {
      e.attachRenderer(g.renderer);
      g.input = std::make_unique<app::InputMapper>(e, nullptr);
      updateSizes();
    };
    app::launch(l, g.engine);
  } catch (const std::exception& ex) {
    fail(ex.what());
    return;
  }
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  EmscriptenVisibilityChangeEvent v{};
  if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) setHidden(v.hidden != 0);
  g.last = emscripten_get_now();
}

void frame() {
  WebGame& g = web();
  if (g.failed || !g.storageLoaded) return;
  if (!g.started) {
    start();
    if (g.failed) return;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        updateSizes();
      continue;   // focus comes and goes on a page; only hiding it suspends the game
    }
    if (e.type != SDL_QUIT) g.input->handle(e);
  }
  const double now = emscripten_get_now();
  const double elapsed = now - g.last;
  g.last = now;
  try {
    if (g.engine->suspended()) {
      g.acc = 0;
    } else {
      g.acc += elapsed;
      int steps = 0;
      while (g.acc >= qm::Engine::kStepMs && steps < kMaxCatchUp) {
        g.engine->step();
        g.acc -= qm::Engine::kStepMs;
        ++steps;
      }
      if (g.acc >= qm::Engine::kStepMs) g.acc = 0;   // a stall: let the lost time go
      if (steps > 0) g.redraw = true;
    }
    if (g.redraw) {
      g.redraw = false;
      g.engine->draw();
      SDL_RenderPresent(g.renderer);
      if (g.firstFrame) {
        g.firstFrame = false;
        EM_ASM({ if (Module.qmFirstFrame) Module.qmFirstFrame(); });
      }
    }
    // The app asked to close (the back key on the menu): a page cannot close
    // itself, so the game simply stays where it is.
  } catch (const std::exception& ex) {
    fail(ex.what());
  }
}

}  // namespace

extern "C" {

// The automation state, as the headless `state` command prints it (clears
// the events reported). "null" before the game has started.
EMSCRIPTEN_KEEPALIVE const char* qm_web_state() {
  static std::string out;
  WebGame& g = web();
  out = g.engine ? g.engine->state().dump() : "null";
  return out.c_str();
}

// The page calls this once the stored documents are in place (ok = 0 when
// the browser's storage could not be read: the game starts from defaults).
EMSCRIPTEN_KEEPALIVE void qm_web_storage_loaded(int ok) {
  if (!ok) std::fprintf(stderr, "quillmarch: stored settings unavailable, starting from defaults\n");
  web().storageLoaded = true;
}

}  // extern "C"

int main() {
  WebGame& g = web();
  g.docs = qm::Files::defaultDocumentsDir("quillmarch", "quillmarch");
  // After every completed write, store the directory in IndexedDB.
  qm::Files::setWriteListener([](const std::string&) { EM_ASM({ Module.qmPersist(); }); });
  EM_ASM(
      {
        var dir = UTF8ToString($0);
        Module.qmDocs = dir;
        Module.qmPersist = function() {
          if (Module.qmPersisting) {
            Module.qmPersistAgain = true;
            return;
          }
          Module.qmPersisting = true;
          FS.syncfs(false, function(err) {
            if (err) console.error('quillmarch: cannot store the settings: ' + err);
            Module.qmPersisting = false;
            if (Module.qmPersistAgain) {
              Module.qmPersistAgain = false;
              Module.qmPersist();
            }
          });
        };
        try {
          FS.mount(IDBFS, {}, dir);
        } catch (e) {
          console.error('quillmarch: no stored settings: ' + e);
          Module.ccall('qm_web_storage_loaded', null, ['number'], [0]);
          return;
        }
        FS.syncfs(true, function(err) {
          if (err) console.error('quillmarch: cannot read the stored settings: ' + err);
          Module.ccall('qm_web_storage_loaded', null, ['number'], [err ? 0 : 1]);
        });
      },
      g.docs.c_str());
  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}

#endif  // __EMSCRIPTEN__
