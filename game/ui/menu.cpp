// The main menu: score, world skulls, and the buttons to play, mute and
// unmute, open the info screen, share and (Android) leave. On its first show
// it takes over the splash screen's picture and raises its panel over it.
#include <algorithm>

#include "engine/engine.h"
#include "game/main.h"
#include "game/ui/menu_kit.h"
#include "game/ui/screen.h"
#include "game/ui/screens.h"
#include "game/util/progress.h"
#include "game/util/services.h"
#include "game/util/settings.h"
#include "game/util/sfx_mgr.h"

namespace game {
namespace {

using qm::Easing;
using qm::ScenePhase;

constexpr double kPanelInMs = 750;    // entrances, back-ease in and out
constexpr double kPanelOutMs = 250;   // exits
constexpr double kDiscardMs = 100;    // then the info screen and picker go
constexpr long long kScoreCap = 99999999;

// How many gold skulls `level` earns (one per finished world) and the world
// whose colour the flags take.
int gold_skulls_for(int level) { return std::clamp((std::max(level, 1) - 1) / 7, 0, 5); }
int flag_world_for(int level) { return std::min(5, gold_skulls_for(level) + 1); }

struct Button {
  qm::DisplayObject* obj = nullptr;
  bool tapped = false;
};

class Menu : public Screen {
 public:
  explicit Menu(qm::Engine& engine) : eng_(engine) {}

  void create() override {
    auto& v = view();
    menu_kit::background(v);
    deco_ = menu_kit::title_art(v);
    panel_ = v.make<qm::Group>();
    panel_->name = "panel";
    build_panel(*panel_);
  }

  void show(ScenePhase phase) override {
    if (phase == ScenePhase::Will)
      will_show();
    else
      did_show();
  }

  void hide(ScenePhase phase) override {
    if (phase == ScenePhase::Will) armed_ = false;
  }

  void destroy() override { armed_ = false; }

  nlohmann::json flags() const override {
    return {{"armed", armed_},         {"leaving", leaving_}, {"play_tapped", play_.tapped},
            {"mute_tapped", mute_.tapped}, {"muted_tapped", muted_.tapped},
            {"info_tapped", info_.tapped}, {"share_tapped", share_.tapped},
            {"exit_tapped", exit_.tapped}};
  }

 private:
  qm::Engine& eng_;   // the engine this screen runs on

  void build_panel(qm::Group& p) {
    const double W = contentW, H = contentH;
    menu_kit::stretched(p, "gfx/menu_bg.png", 0.5 * W, 0.5 * H, 0.75 * W, H, "panel_backdrop");
    menu_kit::heading(p, "gfx/ye_ole_menu_top.png", "gfx/ye_ole_menu_bottom.png", 0.5 * W,
                      0.12 * H, 0.58 * W, "menu_heading_top", "menu_heading_bottom");

    menu_kit::picture(p, "gfx/high_score_backer.png", 0.5 * W, 0.25 * H, 0.56 * W, "score_backer");
    score_ = p.make<qm::Text>("", qm::Text::systemFontBold(), 16, qm::TextAlign::Center);
    score_->x = 0.5 * W;
    score_->y = 0.25 * H;
    score_->name = "score";

    // Five skulls in a zigzag row, world 1 on the left; gold over grey.
    for (int i = 0; i < 5; ++i) {
      double x = (0.3 + 0.1 * i) * W;
      double y = (i % 2 == 0 ? 0.345 : 0.375) * H;
      gray_[i] = menu_kit::picture(p, "gfx/skull_gray.png", x, y, 0.085 * W,
                                   "skull_gray_" + std::to_string(i + 1));
      gold_[i] = menu_kit::picture(p, "gfx/skull_gold.png", x, y, 0.085 * W,
                                   "skull_gold_" + std::to_string(i + 1));
    }

    // Play: the backer and its caption act as one button.
    auto* backer = menu_kit::picture(p, "gfx/button_backer.png", 0.5 * W, 0.54 * H,
                                     0.5 * W / 0.6, "play_button");
    backer->xScale = 0.6;
    backer->yScale = 0.5;
    play_text_ = p.make<qm::EmbossedText>("P l a y", menu_kit::kEmbossFont, 30);
    play_text_->x = 0.5 * W;
    play_text_->y = 0.54 * H;
    play_text_->xScale = 0.3;
    play_text_->yScale = 0.6;
    play_text_->name = "play_text";
    play_.obj = backer;
    backer->onTap = [this](const qm::TapEvent&) { return on_play(); };
    play_text_->onTap = [this](const qm::TapEvent&) { return on_play(); };

    flag_l_ = menu_kit::picture(p, "gfx/flag.png", 0.215 * W, 0.54 * H, 0.13 * W, "flag_left");
    flag_r_ = menu_kit::picture(p, "gfx/flag.png", 0.785 * W, 0.54 * H, 0.13 * W, "flag_right");
    flag_r_->xScale = -1;

    // Bottom row: share, mute / muted (same place), info. Shown at scale 0.5.
    const double row = 0.8 * H, size = 0.32 * W;
    auto small = [&](const char* path, double x, const char* name, Button& b) {
      auto* img = menu_kit::picture(p, path, x, row, size, name);
      img->xScale = img->yScale = 0.5;
      b.obj = img;
      return img;
    };
    small("gfx/share_button.png", 0.28 * W, "share_button", share_)->onTap =
        [this](const qm::TapEvent&) { return on_share(); };
    small("gfx/mute_button.png", 0.5 * W, "mute_button", mute_)->onTap =
        [this](const qm::TapEvent&) { return on_mute(true); };
    small("gfx/muted_button.png", 0.5 * W, "muted_button", muted_)->onTap =
        [this](const qm::TapEvent&) { return on_mute(false); };
    small("gfx/info_button.png", 0.72 * W, "info_button", info_)->onTap =
        [this](const qm::TapEvent&) { return on_info(); };

    auto* exit = menu_kit::picture(p, "gfx/menu_button.png", xMin + 0.09 * W, yMin + 0.055 * H,
                                   0.13 * W, "exit_button");
    exit_.obj = exit;
    exit->onTap = [this](const qm::TapEvent&) { return on_exit(); };
  }

  bool is_android() const { return eng_.platform().name() == "android"; }

  void will_show() {
    auto& sm = eng_.scenes();
    ANAL::log("menu", "scene", "show");

    const bool first = !progress::first_run_complete();
    for (qm::DisplayObject* o : deco_objects()) {
      o->isVisible = first;
      if (first) o->alpha = 1;
    }
    if (first) {
      panel_->x = 0;
      panel_->y = contentH;   // rises from below
    }
    sm.loadScene("bridge");

    const bool muted = setting::muted();
    mute_.obj->isVisible = !muted;
    muted_.obj->isVisible = muted;

    const int level = setting::level();
    const int gold = gold_skulls_for(level);
    for (int i = 0; i < 5; ++i) gold_[i]->isVisible = false;
    for (int i = 0; i < 5; ++i) {
      gold_[i]->isVisible = i < gold;
      gray_[i]->isVisible = i >= gold;
    }
    const qm::Color c = progress::world_colour(flag_world_for(level));
    flag_l_->tint = c;
    flag_r_->tint = c;

    exit_.obj->isVisible = is_android();
    // Buttons stand at their resting size whatever interrupted them.
    play_.obj->xScale = 0.6;
    play_.obj->yScale = 0.5;
    play_text_->xScale = 0.3;
    play_text_->yScale = 0.6;
    for (Button* b : {&mute_, &muted_, &info_, &share_}) b->obj->xScale = b->obj->yScale = 0.5;
    exit_.obj->xScale = exit_.obj->yScale = 1;
  }

  void did_show() {
    armed_ = true;
    leaving_ = false;
    for (Button* b : {&play_, &mute_, &muted_, &info_, &share_, &exit_}) b->tapped = false;

    qm::TweenProps gone;
    gone.alpha = 0;
    qm::tweenTo(deco_.fireball, gone, 500, 1000);
    qm::tweenTo(deco_.tagline, gone, 500, 1000);

    // Back to the resting place: from below (first show), from above (after
    // the picker) or from the left (after the info screen, `from_share`).
    if (progress::from_share()) panel_->x = -contentW;
    qm::TweenProps rest;
    rest.x = 0;
    rest.y = 0;
    qm::tweenTo(panel_, rest, kPanelInMs, 0, Easing::InOutBack, [this] {
      for (qm::DisplayObject* o : {static_cast<qm::DisplayObject*>(deco_.archer),
                                   static_cast<qm::DisplayObject*>(deco_.skeleton),
                                   static_cast<qm::DisplayObject*>(deco_.top),
                                   static_cast<qm::DisplayObject*>(deco_.bottom)})
        o->isVisible = false;
      progress::set_first_run_complete(true);
    });
    progress::set_from_share(false);

    const long long total = std::min(setting::total(), kScoreCap);
    score_->setText(menu_kit::menu_score_text(total));

    qm::after(kDiscardMs, [this, total] {
      auto& scenes = eng_.scenes();
      scenes.removeScene("share");
      scenes.removeScene("picker");
      if (!GN::is_init())
        GN::login();
      else
        GN::set_score(total);
    }, &view());
  }

  std::vector<qm::DisplayObject*> deco_objects() const {
    return {deco_.archer, deco_.skeleton, deco_.fireball, deco_.top, deco_.bottom, deco_.tagline};
  }

  // Common start of every button: armed, not mid-animation; marks it tapped.
  // Once play or info has been accepted the menu is on its way out and
  // takes no further taps, so two exits can never race.
  bool accept(Button& b, const char* what) {
    if (!armed_ || leaving_ || b.tapped) return true;   // swallowed
    b.tapped = true;
    if (&b == &play_ || &b == &info_) leaving_ = true;
    ANAL::log("menu", "tapped", what);
    return false;
  }

  bool on_play() {
    if (accept(play_, "play")) return true;
    menu_kit::press(play_text_, 0.25, 0.55, 0.3, 0.6, 75, 80);
    menu_kit::press(play_.obj, 0.55, 0.45, 0.6, 0.5, 75, 80, [this] {
      eng_.scenes().loadScene("picker");
      qm::TweenProps up;
      up.y = -contentH;
      qm::tweenTo(panel_, up, kPanelOutMs, 0, Easing::OutQuad);
      qm::after(kPanelOutMs, [this] { eng_.scenes().gotoScene("picker", qm::Effect::None); },
                &view());
    });
    return true;
  }

  bool on_mute(bool mute) {
    Button& b = mute ? mute_ : muted_;
    if (accept(b, "mute")) return true;
    menu_kit::press(b.obj, 0.4, 0.4, 0.5, 0.5, 75, 80, [this, mute, &b] {
      setting::set_muted(mute);
      mute_.obj->isVisible = !mute;
      muted_.obj->isVisible = mute;
      if (mute)
        sfx::stop_bg_music();
      else
        sfx::play_bg_music();
      b.tapped = false;
    });
    return true;
  }

  bool on_info() {
    if (accept(info_, "info")) return true;
    menu_kit::press(info_.obj, 0.4, 0.4, 0.5, 0.5, 75, 80, [this] {
      qm::TweenProps left;
      left.x = -contentW;
      qm::tweenTo(panel_, left, kPanelOutMs, 0, Easing::OutQuad);
      qm::after(kPanelOutMs, [this] { eng_.scenes().gotoScene("share", qm::Effect::None); },
                &view());
    });
    return true;
  }

  bool on_share() {
    if (accept(share_, "share")) return true;
    GN::unlock_badge("qlm004");
    menu_kit::press(share_.obj, 0.4, 0.4, 0.5, 0.5, 75, 80, [this] {
      share_.tapped = false;
      share::show_share_sheet();
    });
    return true;
  }

  bool on_exit() {
    if (!is_android()) return true;   // the button only exists on Android
    if (accept(exit_, "exit")) return true;
    menu_kit::press(exit_.obj, 0.9, 0.9, 1, 1, 100, 100,
                    [this] { eng_.platform().requestClose(); });
    return true;
  }

  menu_kit::TitleArt deco_;
  qm::Group* panel_ = nullptr;
  qm::Text* score_ = nullptr;
  qm::EmbossedText* play_text_ = nullptr;
  qm::Image* gray_[5] = {};
  qm::Image* gold_[5] = {};
  qm::Image* flag_l_ = nullptr;
  qm::Image* flag_r_ = nullptr;
  Button play_, mute_, muted_, info_, share_, exit_;
  bool armed_ = false;
  bool leaving_ = false;
};

}  // namespace

void register_menu(qm::Engine& eng) {
  eng.scenes().registerScene("menu", [&eng] { return std::make_unique<Menu>(eng); });
}

}  // namespace game
