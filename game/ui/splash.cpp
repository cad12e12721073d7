// The splash screen: the title picture for three seconds, then the main
// menu (which opens on the same picture) with the theme starting.
#include "engine/engine.h"
#include "game/ui/menu_kit.h"
#include "game/ui/screen.h"
#include "game/ui/screens.h"
#include "game/util/services.h"
#include "game/util/sfx_mgr.h"

namespace game {
namespace {

constexpr double kHoldMs = 3000;   // from the splash having come in to the menu

class Splash : public Screen {
 public:
  explicit Splash(qm::Engine& engine) : eng_(engine) {}

  void create() override {
    menu_kit::background(view());
    menu_kit::title_art(view());
  }

  void show(qm::ScenePhase phase) override {
    if (phase == qm::ScenePhase::Will) {
      ANAL::log("splash", "scene", "show");
      eng_.scenes().loadScene("menu");
      return;
    }
    // Only one hand-over per process, even if the splash were shown again.
    if (handed_over_ || timer_) return;
    timer_ = qm::after(kHoldMs, [this] {
      timer_ = 0;
      handed_over_ = true;
      eng_.scenes().gotoScene("menu", qm::Effect::None);
      sfx::play_bg_music();
    }, &view());
  }

  // Leaving the splash early (only automation can) drops its hand-over, so
  // the menu never replaces whatever screen came next.
  void hide(qm::ScenePhase phase) override {
    if (phase == qm::ScenePhase::Will) qm::cancelTimer(timer_);
  }

  nlohmann::json flags() const override { return {{"handed_over", handed_over_}}; }

 private:
  qm::Engine& eng_;   // the engine this screen runs on

  qm::TimerId timer_ = 0;
  bool handed_over_ = false;
};

}  // namespace

void register_splash(qm::Engine& eng) {
  eng.scenes().registerScene("splash", [&eng] { return std::make_unique<Splash>(eng); });
}

}  // namespace game
