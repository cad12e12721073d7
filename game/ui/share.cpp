// The info screen: the game's name and version, the credits and the maker's
// logo, with a back button to the main menu.
#include <algorithm>
#include <array>
#include <vector>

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

using qm::Easing;
using qm::ScenePhase;

constexpr double kPanelInMs = 750;
constexpr double kPanelOutMs = 250;
constexpr double kFlipMs = 150;

// The credits: each role with what is credited for it. Everything in the
// game was made by the project itself from its own sources, with free
// software, the free Junicode font and the FluidR3 GM soundfont (their
// licences are in the resource directory). Kept short: at the fixed text
// sizes the widest role, the gap and the widest name must fit between the
// two flags inside the panel's rails.
struct Credit {
  const char* role;
  std::array<const char*, 3> names;   // unused slots empty
};
constexpr std::array<Credit, 3> kCredits{{
    {"Game", {"Quillmarch", "", ""}},
    {"Engine", {"SDL2", "", ""}},
    {"Thanks", {"Box2D", "Junicode", "FluidR3 GM"}},
}};

class Info : public Screen {
 public:
  explicit Info(qm::Engine& engine) : eng_(engine) {}

  void create() override {
    auto& v = view();
    menu_kit::background(v);
    panel_ = v.make<qm::Group>();
    panel_->name = "panel";
    build(*panel_);
  }

  void show(ScenePhase phase) override {
    if (phase == ScenePhase::Will) {
      ANAL::log("info", "scene", "show");
      panel_->x = contentW;
      panel_->y = 0;
      return;
    }
    qm::TweenProps in;
    in.x = 0;
    qm::tweenTo(panel_, in, kPanelInMs, 0, Easing::InOutBack);
    back_tapped_ = false;
    logo_tapped_ = false;
    armed_ = true;
  }

  void hide(ScenePhase phase) override {
    if (phase == ScenePhase::Will) armed_ = false;
  }

  nlohmann::json flags() const override {
    return {{"armed", armed_}, {"back_tapped", back_tapped_}, {"logo_tapped", logo_tapped_}};
  }

 private:
  qm::Engine& eng_;   // the engine this screen runs on

  void build(qm::Group& p) {
    const double W = contentW, H = contentH;
    menu_kit::stretched(p, "gfx/menu_bg.png", 0.5 * W, yMin + (yMax - yMin) / 2, 0.75 * W,
                        yMax - yMin, "panel_backing");
    const double seam = yMin + 0.11 * H;
    menu_kit::heading(p, "gfx/about_top.png", "gfx/about_bottom.png", 0.5 * W, seam, 0.36 * W,
                      "heading_top", "heading_bottom");

    // Back button and logo sit between the heading and the rails (the arrow
    // is drawn at half scale, so it shows 0.09 W wide).
    back_ = menu_kit::picture(p, "gfx/arrow.png", 0.255 * W, seam, 0.18 * W, "back_button");
    back_->xScale = -0.5;   // points left
    back_->yScale = 0.5;
    back_->onTap = [this](const qm::TapEvent&) { return on_back(); };

    logo_ = menu_kit::picture(p, "gfx/chicken.png", 0.74 * W, seam, 0.1 * W, "makers_logo");
    logo_->onTap = [this](const qm::TapEvent&) { return on_logo(); };

    auto* version = p.make<qm::Text>("Quillmarch (v)" + VERSION, qm::Text::systemFont(), 18,
                                     qm::TextAlign::Center);
    version->x = 0.5 * W;
    version->y = yMin + 0.22 * H;
    version->name = "version_line";

    // Two small flags stand just inside the rails, level with the credits.
    const double clearL = menu_kit::panel_clear_left(), clearR = menu_kit::panel_clear_right();
    const double flagW = 0.05 * W, inset = 0.005 * W;
    const double flagY = yMin + 0.46 * H;
    auto* fl = menu_kit::picture(p, "gfx/flag.png", clearL + inset + flagW / 2, flagY, flagW,
                                 "flag_left");
    auto* fr = menu_kit::picture(p, "gfx/flag.png", clearR - inset - flagW / 2, flagY, flagW,
                                 "flag_right");
    fl->tint = fr->tint = qm::Color::rgb255(255, 0, 0);
    fr->xScale = -1;

    // Roles right-aligned on one vertical line, names left-aligned beside it;
    // the last role's further names stand below its first. The line is placed
    // so that the whole block is centred between the flags.
    const double gap = 0.025 * W, step = 0.05 * H;
    std::vector<qm::Text*> roles, names;
    double y = yMin + 0.36 * H;
    int row = 0;
    for (const Credit& c : kCredits) {
      auto* role = p.make<qm::Text>(c.role, qm::Text::systemFontBold(), 12, qm::TextAlign::Right);
      role->anchorX = 1;
      role->y = y;
      role->name = "credit_role_" + std::to_string(row + 1);
      roles.push_back(role);
      int n = 0;
      for (const char* name : c.names) {
        if (!*name) continue;
        auto* t = p.make<qm::Text>(name, qm::Text::systemFont(), 16, qm::TextAlign::Left);
        t->anchorX = 0;
        t->y = y;
        t->name = "credit_name_" + std::to_string(row + 1) + "_" + std::to_string(++n);
        names.push_back(t);
        y += step;
      }
      ++row;
    }
    double roleW = 0, nameW = 0;
    for (auto* t : roles) roleW = std::max(roleW, t->width());
    for (auto* t : names) nameW = std::max(nameW, t->width());
    const double roomL = clearL + inset + flagW, roomR = clearR - inset - flagW;
    const double line = 0.5 * (roomL + roomR) - 0.5 * (roleW + gap + nameW) + roleW + gap / 2;
    for (auto* t : roles) t->x = line - gap / 2;
    for (auto* t : names) t->x = line + gap / 2;

    menu_kit::picture(p, "gfx/chicken_script.png", 0.5 * W, yMax - 0.17 * H, 0.56 * W,
                      "makers_lettering");
  }

  bool on_back() {
    if (!armed_ || back_tapped_) return true;
    back_tapped_ = true;   // stays set: this visit is over
    menu_kit::press(back_, -0.4, 0.4, -0.5, 0.5, 75, 80, [this] {
      auto& sm = eng_.scenes();
      sm.loadScene("menu");
      progress::set_from_share(true);
      qm::TweenProps out;
      out.x = contentW;
      qm::tweenTo(panel_, out, kPanelOutMs, 0, Easing::OutQuad);
      qm::after(kPanelOutMs, [this] { eng_.scenes().gotoScene("menu", qm::Effect::None); },
                &view());
    });
    return true;
  }

  bool on_logo() {
    if (!armed_ || logo_tapped_) return true;
    logo_tapped_ = true;
    sfx_mgr::skrell();
    qm::TweenProps flip;
    flip.xScale = -logo_->xScale;
    qm::tweenTo(logo_, flip, kFlipMs, 0, Easing::Linear, [this] { logo_tapped_ = false; });
    GN::unlock_badge("qlm001");
    return true;
  }

  qm::Group* panel_ = nullptr;
  qm::Image* back_ = nullptr;
  qm::Image* logo_ = nullptr;
  bool armed_ = false, back_tapped_ = false, logo_tapped_ = false;
};

}  // namespace

void register_share(qm::Engine& eng) {
  eng.scenes().registerScene("share", [&eng] { return std::make_unique<Info>(eng); });
}

}  // namespace game
