// Start-up: the display globals, the global service tables, the
// hardware-key handler and the application-start handler.
#include "game/main.h"

#include <cctype>
#include <cstdio>

#include "engine/engine.h"
#include "game/config.h"
#include "game/ui/screen.h"
#include "game/ui/screens.h"
#include "game/util/fx.h"
#include "game/util/progress.h"
#include "game/util/services.h"
#include "game/util/settings_mgr.h"
#include "game/util/sfx_mgr.h"

namespace game {

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Hardware keys. Back (key-up) on the main menu closes the application on
// Android; volume keys are left to the system; every other key event is
// swallowed so the system's default action never runs.
bool on_hardware_key(qm::Engine& eng, const qm::KeyEvent& e) {
  const std::string k = lower(e.keyName);
  if (k == "back" && e.phase == qm::KeyPhase::Up) {
    if (eng.platform().name() == "android" && eng.scenes().currentName() == "menu")
      eng.platform().requestClose();
  }
  if (k == "volumeup" || k == "volumedown") return false;
  return true;
}

namespace {
qm::Engine* g_services_engine = nullptr;   // what reset_services() gave the services
}  // namespace

bool printMemUsage() {
  // Heap in kilobytes divided by 1000; texture memory in bytes divided by 1e6.
  const double heap = static_cast<double>(qm::Engine::heapBytes()) / 1024.0 / 1000.0;
  const double tex = g_services_engine
                         ? static_cast<double>(g_services_engine->textureBytes()) / 1000000.0
                         : 0.0;
  char line[96];
  qm::print("---------------- memory ----------------");
  std::snprintf(line, sizeof line, "System Memory Used: %.3f Mb", heap);
  qm::print(line);
  std::snprintf(line, sizeof line, "Texture Memory Used: %.3f Mb", tex);
  qm::print(line);
  qm::print("----------------------------------------");
  return true;
}

namespace {
void bind_services(qm::Engine* eng) {
  g_services_engine = eng;
  settings_mgr::bind(eng);
  sfx_mgr::bind(eng);
  fx::bind(eng);
  progress::bind(eng);
  GN::bind(eng);
  settings_mgr::unload_for_tests();
  sfx::reset();
  sfx_mgr::reset();
  GN::reset_for_tests();
}
}  // namespace

void reset_services(qm::Engine& eng) { bind_services(&eng); }

void release_services() { bind_services(nullptr); }

void start(qm::Engine& eng) {
  qm::Platform& os = eng.platform();
  // A fresh run on `eng`: nothing carried over from an earlier engine in this process.
  reset_services(eng);

  // Full screen: no status bar, sticky immersive mode, edge gestures deferred.
  os.setStatusBarHidden(true);
  os.setImmersiveSticky();
  os.deferSystemGestures(true);

  // The maker's web address (configuration) and the version.
  load_config(eng.files().resourceDir());
  URL = config().url;

  // The theme and the `sfx` table at full volume.
  eng.audio().setMasterVolume(1.0);
  sfx::load();

  // Display globals from the content area and the screen origin.
  const qm::ContentArea& c = eng.content();
  contentW = c.W;
  contentH = c.H;
  xMin = c.xMin;
  yMin = c.yMin;
  xMax = c.xMax;
  yMax = c.yMax;

  // Status bar hidden again; multi-touch on.
  os.setStatusBarHidden(true);
  os.setMultitouch(true);

  // Hardware keys, for the whole run.
  eng.input().addKeyListener([&eng](const qm::KeyEvent& e) { return on_hardware_key(eng, e); });

  // GN starts with both login flags false; ANAL needs no set-up.
  GN::reset_for_tests();

  // The scenes, and what the automation state shows of the game.
  register_all_scenes(eng);
  add_state_sections(eng);

  // The application has started: open the splash screen, no effect.
  eng.addSystemListener([&eng](const std::string& type) {
    if (type == "applicationStart") eng.scenes().gotoScene("splash", qm::Effect::None, 0);
  });
}

}  // namespace game
