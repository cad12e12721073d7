// The heads-up display of the play screens: a dark ribbon along the top with
// the menu button, five item counters on their backers and the level label.
// Everything lives in the root layer so scene transitions do not carry it;
// the owning screen shows, hides and removes it.
#include "game/ui/play/hud.h"

#include <array>
#include <string>

#include "engine/engine.h"
#include "game/util/progress.h"

namespace play {

namespace {
const char* const kLabelFont = "inner-sanctum.regular.ttf";

// A transparent picture in `root` placed by its top-left corner.
qm::Image* top_left(qm::Group& root, const char* path, const char* name, double x, double y,
                    double sx, double sy) {
  auto* img = root.make<qm::Image>(path);
  img->name = name;
  img->anchorX = 0;
  img->anchorY = 0;
  img->x = x;
  img->y = y;
  img->xScale = sx;
  img->yScale = sy;
  img->alpha = 0;
  return img;
}
}  // namespace

struct Hud::Objects {
  qm::Ref<qm::Rect> ribbon;
  qm::Ref<qm::Image> menu;
  std::array<qm::Ref<qm::Image>, 5> backers;
  std::array<qm::Ref<qm::Image>, 5> icons;      // apple, cherry, coin, gem, key
  std::array<qm::Ref<qm::Text>, 5> counters;    // apples, cherries, coins, gems, keys
  qm::Ref<qm::EmbossedText> label;
  std::array<int, 5> shown{-1, -1, -1, -1, -1}; // counts last written (avoids re-rendering)
  std::function<void()> onMenu;
};

void Hud::create(qm::Engine& engine) {
  if (exists()) destroy();
  o_ = std::make_shared<Objects>();
  auto& root = engine.stage().root();
  const auto& c = engine.content();
  const double W = c.W, H = c.H;

  // The dark ribbon along the top, under everything else.
  auto* ribbon = root.make<qm::Rect>(W, 0.13 * H);
  ribbon->name = "gfx_ribbon";
  ribbon->tint = {0, 0, 0, 1};
  ribbon->anchorX = 0.5;
  ribbon->anchorY = 0;
  ribbon->x = 0.5 * W;
  ribbon->y = 0;
  ribbon->alpha = 0;
  o_->ribbon = ribbon;

  auto topLeft = [&root](const char* path, const char* name, double x, double y, double sx,
                         double sy) { return top_left(root, path, name, x, y, sx, sy); };

  // The menu button: its taps go to whatever the screen has set.
  auto* menu = topLeft("gfx/menu_button.png", "gfx_menu_button", 2, 2, 0.75, 0.75);
  std::weak_ptr<Objects> weak = o_;
  menu->onTap = [weak](const qm::TapEvent&) {
    auto o = weak.lock();
    if (o && o->onMenu) o->onMenu();
    return true;
  };
  o_->menu = menu;

  // The five counters on their backers, with their icons.
  static const char* const kBackers[5] = {"gfx_backer_1", "gfx_backer_2", "gfx_backer_3",
                                          "gfx_backer_4", "gfx_backer_5"};
  const double backerX[5] = {0.1 * W - 2, 0.24 * W, 0.39 * W, 0.54 * W, 0.69 * W};
  for (int i = 0; i < 5; ++i)
    o_->backers[i] = topLeft("gfx/points_backer.png", kBackers[i], backerX[i], 5, 0.4, 0.5);

  o_->icons[0] = topLeft("gfx/apple.png", "gfx_apple_icon", 0.09 * W, 2, 0.45, 0.45);
  o_->icons[1] = topLeft("gfx/cherry.png", "gfx_cherry_icon", 0.24 * W - 2, 2, 0.5, 0.5);
  o_->icons[2] = topLeft("gfx/coin.png", "gfx_coin_icon", 0.39 * W, 4, 0.5, 0.5);
  o_->icons[3] = topLeft("gfx/gem.png", "gfx_gem_icon", 0.54 * W - 4, 1, 0.39, 0.39);
  o_->icons[4] = topLeft("gfx/key.png", "gfx_key_icon", 0.69 * W - 3, 0, 0.35, 0.35);
  o_->icons[4]->rotation = 15;

  static const char* const kCounters[5] = {"apples_counter", "cherries_counter",
                                           "coins_counter", "gems_counter", "keys_counter"};
  const double counterX[5] = {0.155 * W, 0.3 * W, 0.45 * W, 0.6 * W, 0.75 * W};
  for (int i = 0; i < 5; ++i) {
    auto* t = root.make<qm::Text>("x0", qm::Text::systemFont(), 12, qm::TextAlign::Center);
    t->name = kCounters[i];
    t->x = counterX[i];
    t->y = 0.052 * H;
    t->alpha = 0;
    o_->counters[i] = t;
  }
  o_->shown.fill(0);

  // The level label, top right.
  auto* label = root.make<qm::EmbossedText>("1 : 1", kLabelFont, 12, qm::TextAlign::Center);
  label->name = "level_label";
  label->outline = {0.12f, 0.07f, 0.03f, 0.9f};   // readable over sky and rock alike
  label->outlineWidth = 1;
  label->x = 0.9 * W;
  label->y = 0.055 * H;
  label->alpha = 0;
  o_->label = label;
}

void Hud::show(double a) {
  if (!o_) return;
  if (auto* r = o_->ribbon.get()) r->alpha = a > 0 ? a * 0.5 : 0;
  if (auto* m = o_->menu.get()) m->alpha = a;
  for (auto& b : o_->backers)
    if (auto* p = b.get()) p->alpha = a;
  for (auto& i : o_->icons)
    if (auto* p = i.get()) p->alpha = a;
  for (auto& t : o_->counters)
    if (auto* p = t.get()) p->alpha = a;
  if (auto* l = o_->label.get()) l->alpha = a;
}

void Hud::setLevel(int level) {
  if (!o_) return;
  if (auto* l = o_->label.get())
    l->setText(std::to_string(progress::world_of(level)) + " : " +
               std::to_string(progress::stage_of(level)));
}

void Hud::update(const Counts& c) {
  if (!o_) return;
  const int values[5] = {c.apples, c.cherries, c.coins, c.gems, c.keys};
  for (int i = 0; i < 5; ++i) {
    if (values[i] == o_->shown[i]) continue;   // text unchanged: no re-render, no allocation
    if (auto* t = o_->counters[i].get()) {
      std::string text = "x";
      text += std::to_string(values[i]);
      t->setText(text);
      o_->shown[i] = values[i];
    }
  }
}

void Hud::reveal() {
  if (!o_) return;
  if (auto* l = o_->label.get()) l->alpha = 1;
  for (auto& t : o_->counters)
    if (auto* p = t.get()) p->alpha = 1;
  if (auto* r = o_->ribbon.get()) r->alpha = 0.5;
}

qm::DisplayObject* Hud::menuButton() const { return o_ ? o_->menu.get() : nullptr; }

void Hud::setOnMenu(std::function<void()> fn) {
  if (o_) o_->onMenu = std::move(fn);
}

void Hud::destroy() {
  if (!o_) return;
  auto remove = [](auto& ref) {
    if (auto* p = ref.get()) p->removeSelf();
    ref.reset();
  };
  remove(o_->ribbon);
  remove(o_->menu);
  for (auto& b : o_->backers) remove(b);
  for (auto& i : o_->icons) remove(i);
  for (auto& t : o_->counters) remove(t);
  remove(o_->label);
  o_->onMenu = nullptr;
  o_.reset();
}

bool Hud::exists() const { return o_ && o_->ribbon; }

}  // namespace play
