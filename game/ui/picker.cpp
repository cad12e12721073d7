// The level picker: one page per world with its title art and seven stages,
// paging between worlds, the stages the highest level reached opens, and the
// start of the chosen level on the bridge.
#include <algorithm>
#include <array>

#include "engine/engine.h"
#include "engine/texture.h"
#include "game/main.h"
#include "game/ui/menu_kit.h"
#include "game/ui/play/pictures.h"
#include "game/ui/screen.h"
#include "game/ui/screens.h"
#include "game/util/progress.h"
#include "game/util/services.h"
#include "game/util/settings.h"

namespace game {
namespace {

using qm::Easing;
using qm::ScenePhase;

constexpr int kPages = 5;
constexpr int kStages = 7;
constexpr double kEntranceMs = 750;
constexpr double kMoveMs = 250;       // page zooms and the slide out
constexpr double kCrossFadeMs = 750;
constexpr double kDiscardMs = 100;
constexpr double kArrowScale = 0.75;

struct PageArt {
  const char* top;
  const char* bottom;
};
constexpr std::array<PageArt, kPages> kPageArt{{
    {"gfx/dastardly_top.png", "gfx/dastardly_bottom.png"},
    {"gfx/splinter_fel_top.png", "gfx/splinter_fel_bottom.png"},
    {"gfx/nights_itch_top.png", "gfx/nights_itch_bottom.png"},
    {"gfx/chalk_walk_top.png", "gfx/chalk_walk_bottom.png"},
    {"gfx/storms_butte_top.png", "gfx/storms_butte_bottom.png"},
}};

// Stage places as fractions of W and H: 1-3 across, 4-6 below, 7 centred.
constexpr std::array<std::array<double, 2>, kStages> kStagePlace{{
    {0.28, 0.42}, {0.5, 0.42}, {0.72, 0.42},
    {0.28, 0.58}, {0.5, 0.58}, {0.72, 0.58},
    {0.5, 0.74},
}};

class Picker : public Screen {
 public:
  explicit Picker(qm::Engine& engine) : eng_(engine) {}

  void create() override {
    auto& v = view();
    menu_kit::background(v);
    panel_ = v.make<qm::Group>();
    panel_->name = "panel";
    build(*panel_);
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

  void destroy() override {
    armed_ = false;
    ready_ = false;
  }

  nlohmann::json flags() const override {
    return {{"ready", ready_}, {"armed", armed_}, {"leaving", leaving_}, {"page", page_}};
  }

 private:
  qm::Engine& eng_;   // the engine this screen runs on

  void build(qm::Group& p) {
    const double W = contentW, H = contentH;
    menu_kit::stretched(p, "gfx/title_topper.png", 0.5 * W, yMin + 0.145 * H, 0.75 * W, 0.25 * H,
                        "title_frame");
    title_ = p.make<qm::Group>();
    flag_l_ = menu_kit::picture(p, "gfx/flag.png", 0.07 * W, yMin + 0.17 * H, 0.11 * W, "flag_left");
    flag_r_ = menu_kit::picture(p, "gfx/flag.png", 0.93 * W, yMin + 0.17 * H, 0.11 * W, "flag_right");
    flag_r_->xScale = -1;

    for (int i = 0; i < kStages; ++i) {
      const double x = kStagePlace[i][0] * W, y = kStagePlace[i][1] * H;
      const int s = i + 1;
      lock_[i] = menu_kit::picture(p, "gfx/lock.png", x, y, 0.16 * W, "lock_" + std::to_string(s));
      button_[i] = menu_kit::picture(p, "gfx/unlock.png", x, y, 0.2 * W / 0.65,
                                     "stage_button_" + std::to_string(s));
      button_[i]->xScale = 0.65;
      button_[i]->yScale = 0.6;
      number_[i] = p.make<qm::EmbossedText>(std::to_string(s), menu_kit::kEmbossFont, 30);
      number_[i]->x = x;
      number_[i]->y = y;
      number_[i]->xScale = 0.6;
      number_[i]->name = "stage_number_" + std::to_string(s);
      button_[i]->onTap = [this, s](const qm::TapEvent&) { return on_stage(s); };
      number_[i]->onTap = [this, s](const qm::TapEvent&) { return on_stage(s); };
    }
    skull_ = menu_kit::picture(p, "gfx/skull_gold.png", kStagePlace[6][0] * W,
                               kStagePlace[6][1] * H, 0.17 * W, "world_done_skull");

    // The controls that are lifted out of the panel while it stands still.
    next_ = menu_kit::picture(p, "gfx/arrow.png", 0.9 * W, 0.5 * H, 0.16 * W, "next_arrow");
    next_->xScale = next_->yScale = kArrowScale;
    next_->onTap = [this](const qm::TapEvent&) { return on_page(+1); };
    prev_ = menu_kit::picture(p, "gfx/arrow.png", 0.1 * W, 0.5 * H, 0.16 * W, "previous_arrow");
    prev_->xScale = -kArrowScale;
    prev_->yScale = kArrowScale;
    prev_->onTap = [this](const qm::TapEvent&) { return on_page(-1); };
    disabled_ = menu_kit::picture(p, "gfx/arrow_disabled.png", 0.1 * W, 0.5 * H, 0.16 * W,
                                  "disabled_arrow");
    disabled_->yScale = kArrowScale;
    disabled_->onTap = [](const qm::TapEvent&) { return true; };
    close_ = menu_kit::picture(p, "gfx/menu_button.png", xMin + 0.09 * W, yMin + 0.05 * H,
                               0.13 * W, "close_button");
    close_->onTap = [this](const qm::TapEvent&) { return on_close(); };
    score_backer_ = menu_kit::picture(p, "gfx/high_score_backer.png", 0.72 * W, yMax - 0.07 * H,
                                      0.44 * W, "score_backer");
    score_ = p.make<qm::Text>("", qm::Text::systemFontBold(), 16, qm::TextAlign::Center);
    score_->x = score_backer_->x;
    score_->y = score_backer_->y;
    score_->name = "score";
  }

  std::array<qm::DisplayObject*, 6> lifted() const {
    return {next_, prev_, disabled_, close_, score_backer_, score_};
  }
  // Into the scene itself, at the same coordinates (the panel stands at 0, 0).
  void lift() {
    if (lifted_) return;
    for (auto* o : lifted()) o->reparent(view());
    lifted_ = true;
  }
  void put_back() {
    if (!lifted_) return;
    for (auto* o : lifted()) o->reparent(*panel_);
    lifted_ = false;
  }

  void will_show() {
    ANAL::log("picker", "scene", "show");
    progress::enter_picker();

    const long long total = setting::total();
    score_->setText(std::to_string(total));
    score_->isVisible = total != 0;

    level_ = setting::level();
    if (level_ > 35) {
      open_world_ = kPages;
      open_stage_ = kStages;
    } else {
      const int l = std::max(level_, 1);
      open_world_ = progress::world_of(l);
      open_stage_ = progress::stage_of(l);
    }
    page_ = open_world_;
    ANAL::log("picker", "score", score_->text());
    ANAL::log("picker", "level", level_);

    put_back();
    panel_->x = 0;
    panel_->y = contentH;
    panel_->xScale = panel_->yScale = 1;
    panel_->alpha = 1;
    ready_ = false;
    leaving_ = false;
    chosen_ = false;
    dress();

    from_game_ = progress::from_game();
    if (from_game_) {
      panel_->y = 0;   // the cross-fade is the entrance
      lift();
      ready_ = true;
    }
  }

  void did_show() {
    if (!from_game_) {
      qm::TweenProps up;
      up.y = 0;
      qm::tweenTo(panel_, up, kEntranceMs, 0, Easing::InOutBack, [this] {
        if (leaving_) return;
        lift();
        ready_ = true;
      });
    }
    progress::set_from_game(false);
    armed_ = true;
    qm::after(kDiscardMs, [this] {
      auto& scenes = eng_.scenes();
      if (!chosen_) scenes.removeScene("bridge");   // a chosen level is loading it
      scenes.removeScene("cave");
    }, &view());
  }

  bool stage_open(int s) const {
    return page_ < open_world_ || (page_ == open_world_ && s <= open_stage_);
  }

  void dress() {
    title_->removeAll();
    const auto& art = kPageArt[page_ - 1];
    menu_kit::heading(*title_, art.top, art.bottom, 0.5 * contentW, yMin + 0.145 * contentH, 0.52 * contentW,
                      "page_title_top", "page_title_bottom");
    const qm::Color c = progress::world_colour(page_);
    flag_l_->tint = c;
    flag_r_->tint = c;

    next_->isVisible = prev_->isVisible = true;
    disabled_->isVisible = false;
    if (page_ == 1) {
      prev_->isVisible = false;
      disabled_->isVisible = true;
      disabled_->x = prev_->x;
      disabled_->xScale = -kArrowScale;
    } else if (page_ == kPages) {
      next_->isVisible = false;
      disabled_->isVisible = true;
      disabled_->x = next_->x;
      disabled_->xScale = kArrowScale;
    }

    for (int i = 0; i < kStages; ++i) {
      const bool open = stage_open(i + 1);
      lock_[i]->isVisible = !open;
      button_[i]->isVisible = open;
      number_[i]->isVisible = open;
    }
    const bool done = page_ < open_world_ || level_ > 35;
    skull_->isVisible = done;
    if (done) {
      lock_[6]->isVisible = true;
      button_[6]->isVisible = false;
      number_[6]->isVisible = false;
    }
  }

  bool accepting() const { return armed_ && ready_ && !leaving_; }

  bool on_page(int dir) {
    if (!accepting()) return true;
    if ((dir > 0 && page_ >= kPages) || (dir < 0 && page_ <= 1)) return true;
    ready_ = false;
    panel_->toFront();
    qm::DisplayObject* arrow = dir > 0 ? next_ : prev_;
    const double m = dir > 0 ? 1 : -1;
    menu_kit::press(arrow, 0.65 * m, 0.65, kArrowScale * m, kArrowScale, 100, 100);

    // Next: shrink into the centre, come back from large. Previous: the mirror.
    qm::TweenProps small, large, home;
    small.xScale = small.yScale = 0.01;
    small.x = 0.5 * contentW;
    small.y = 0.5 * contentH;
    large.xScale = large.yScale = 3;
    large.x = -contentW;
    large.y = -contentH;
    home.xScale = home.yScale = 1;
    home.x = home.y = 0;
    home.alpha = 1;
    qm::TweenProps out = dir > 0 ? small : large;
    out.alpha = 0;
    const qm::TweenProps in = dir > 0 ? large : small;
    qm::tweenTo(panel_, out, kMoveMs, 0, Easing::InQuad, [this, dir, in, home] {
      page_ = std::clamp(page_ + dir, 1, kPages);
      dress();
      panel_->x = *in.x;
      panel_->y = *in.y;
      panel_->xScale = panel_->yScale = *in.xScale;
      qm::tweenTo(panel_, home, kMoveMs, 0, Easing::OutQuad, [this] {
        if (!leaving_) ready_ = true;
      });
    });
    return true;
  }

  bool on_stage(int s) {
    if (!accepting() || !stage_open(s) || (s == kStages && skull_->isVisible)) return true;
    ready_ = false;
    leaving_ = true;
    chosen_ = true;
    // A bridge still loaded from before (the one just left, or one the menu
    // loaded ahead) goes first: every visit to a play screen starts fresh.
    auto& sm = eng_.scenes();
    sm.removeScene("bridge");
    sm.loadScene("bridge");
    put_back();
    const int n = progress::choose_level(page_, s);
    qm::expectPictures(play::bridge_pictures(n));   // ready before the cross-fade brings them in
    ANAL::log("picker", "play", n);
    menu_kit::press(number_[s - 1], 0.55, 0.95, 0.6, 1, 150, 150);
    menu_kit::press(button_[s - 1], 0.6, 0.55, 0.65, 0.6, 150, 150, [this] {
      eng_.scenes().gotoScene("bridge", qm::Effect::CrossFade, kCrossFadeMs);
    });
    return true;
  }

  bool on_close() {
    if (!accepting()) return true;
    ready_ = false;
    leaving_ = true;
    put_back();
    menu_kit::press(close_, 0.9, 0.9, 1, 1, 100, 100);
    qm::TweenProps down;
    down.y = contentH;
    qm::tweenTo(panel_, down, kMoveMs, 0, Easing::InQuad);
    qm::after(kMoveMs, [this] { eng_.scenes().gotoScene("menu", qm::Effect::None); }, &view());
    return true;
  }

  qm::Group* panel_ = nullptr;
  qm::Group* title_ = nullptr;
  qm::Image* flag_l_ = nullptr;
  qm::Image* flag_r_ = nullptr;
  std::array<qm::Image*, kStages> lock_{};
  std::array<qm::Image*, kStages> button_{};
  std::array<qm::EmbossedText*, kStages> number_{};
  qm::Image* skull_ = nullptr;
  qm::Image* next_ = nullptr;
  qm::Image* prev_ = nullptr;
  qm::Image* disabled_ = nullptr;
  qm::Image* close_ = nullptr;
  qm::Image* score_backer_ = nullptr;
  qm::Text* score_ = nullptr;

  int page_ = 1, open_world_ = 1, open_stage_ = 1, level_ = 1;
  bool ready_ = false, armed_ = false, leaving_ = false, chosen_ = false;
  bool from_game_ = false, lifted_ = false;
};

}  // namespace

void register_picker(qm::Engine& eng) {
  eng.scenes().registerScene("picker", [&eng] { return std::make_unique<Picker>(eng); });
}

}  // namespace game
