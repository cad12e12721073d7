// The completion screen: congratulations and a harp after the last level,
// progress back to level 1, and one button on to the level picker.
#include "engine/engine.h"
#include "game/main.h"
#include "game/ui/menu_kit.h"
#include "game/ui/screen.h"
#include "game/ui/screens.h"
#include "game/util/progress.h"
#include "game/util/services.h"
#include "game/util/sfx_mgr.h"

namespace game {
namespace {

using qm::ScenePhase;

constexpr double kHarpMs = 100;      // after the screen has come in
constexpr double kLeaveMs = 250;     // after the button's pulse
constexpr double kCrossFadeMs = 750;

class Hooray : public Screen {
 public:
  explicit Hooray(qm::Engine& engine) : eng_(engine) {}

  void create() override {
    auto& v = view();
    const double W = contentW, H = contentH;
    menu_kit::background(v);
    auto* card = menu_kit::picture(v, "gfx/congrats.png", 0.5 * W, 0.45 * H, 0.85 * W, "congrats");
    backer_ = menu_kit::picture(v, "gfx/button_backer.png", 0.5 * W, 0.84 * H, 0.55 * W / 0.6,
                                "button_backer");
    // The card is 0.85 W wide unless that would reach down onto the button
    // (squat screens): then it is narrowed to end a little above the
    // backer's top at its resting height scale of 0.5.
    const double backerTop = backer_->y - 0.5 * backer_->height() * 0.5;
    const double room = 2 * (backerTop - 0.01 * H - card->y);
    if (card->height() > room && room > 0)
      card->setSize(card->width() * room / card->height(), room);
    text_ = v.make<qm::EmbossedText>("H O O R A Y", menu_kit::kEmbossFont, 25);
    text_->x = backer_->x;
    text_->y = backer_->y;
    text_->name = "button_text";
    backer_->onTap = [this](const qm::TapEvent&) { return on_button(); };
    text_->onTap = [this](const qm::TapEvent&) { return on_button(); };
  }

  void show(ScenePhase phase) override {
    if (phase == ScenePhase::Will) {
      ANAL::log("hooray", "scene", "show");
      backer_->xScale = 0.6;
      backer_->yScale = 0.5;
      text_->xScale = 0.3;
      text_->yScale = 0.6;
      backer_->isVisible = text_->isVisible = true;
      return;
    }
    armed_ = true;
    tapped_ = false;
    progress::restart_game();
    qm::after(kHarpMs, [this] {
      auto& sm = eng_.scenes();
      sm.removeScene("bridge");
      sm.removeScene("cave");
      sfx_mgr::harp();
    }, &view());
  }

  void hide(ScenePhase phase) override {
    if (phase == ScenePhase::Will) armed_ = false;
  }

  nlohmann::json flags() const override { return {{"armed", armed_}, {"tapped", tapped_}}; }

 private:
  qm::Engine& eng_;   // the engine this screen runs on

  bool on_button() {
    if (!armed_ || tapped_) return true;
    tapped_ = true;
    ANAL::log("hooray", "tapped", "hooray");
    GN::unlock_badge("qlm005");
    menu_kit::press(backer_, 0.55, 0.45, 0.6, 0.5, 75, 80);
    menu_kit::press(text_, 0.25, 0.55, 0.3, 0.6, 75, 80, [this] {
      qm::after(kLeaveMs, [this] {
        eng_.scenes().gotoScene("picker", qm::Effect::CrossFade, kCrossFadeMs);
        sfx::play_bg_music();
      }, &view());
    });
    return true;
  }

  qm::Image* backer_ = nullptr;
  qm::EmbossedText* text_ = nullptr;
  bool armed_ = false, tapped_ = false;
};

}  // namespace

void register_hooray(qm::Engine& eng) {
  eng.scenes().registerScene("hooray", [&eng] { return std::make_unique<Hooray>(eng); });
}

}  // namespace game
