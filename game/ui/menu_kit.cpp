#include "game/ui/menu_kit.h"

#include "game/main.h"

namespace menu_kit {

qm::Color heading_top_tint() { return qm::Color::rgb255(255, 247, 31); }
qm::Color heading_bottom_tint() { return qm::Color::rgb255(255, 204, 0); }

qm::Image* picture(qm::Group& g, const std::string& path, double x, double y, double w,
                   const std::string& name) {
  auto* img = g.make<qm::Image>(path);
  double pw = img->width(), ph = img->height();
  double h = (pw > 0 && ph > 0) ? w * ph / pw : w;
  img->setSize(w, h);
  img->x = x;
  img->y = y;
  img->name = name;
  return img;
}

qm::Image* stretched(qm::Group& g, const std::string& path, double x, double y, double w,
                     double h, const std::string& name) {
  auto* img = g.make<qm::Image>(path, w, h);
  img->setSize(w, h);
  img->x = x;
  img->y = y;
  img->name = name;
  return img;
}

qm::Image* background(qm::Group& g, const std::string& path) {
  using namespace game;
  // Sized to the visible screen (the letterbox bars included) and centred.
  double w = xMax - xMin, h = yMax - yMin;
  return stretched(g, path, xMin + w / 2, yMin + h / 2, w, h, "background");
}

Heading heading(qm::Group& g, const std::string& topPath, const std::string& bottomPath,
                double x, double seamY, double w, const std::string& topName,
                const std::string& bottomName) {
  Heading hd;
  hd.top = picture(g, topPath, x, seamY, w, topName);
  hd.top->anchorY = 1;
  hd.top->tint = heading_top_tint();
  hd.bottom = picture(g, bottomPath, x, seamY, w, bottomName);
  hd.bottom->anchorY = 0;
  hd.bottom->tint = heading_bottom_tint();
  return hd;
}

TitleArt title_art(qm::Group& g) {
  using game::contentW;
  using game::contentH;
  TitleArt t;
  t.archer = picture(g, "gfx/archer_for_splash.png", 0.3 * contentW, 0.97 * contentH, 0.42 * contentW, "archer");
  t.archer->anchorY = 1;
  t.skeleton = picture(g, "gfx/skeleton_for_splash.png", 0.72 * contentW, 0.97 * contentH, 0.4 * contentW, "skeleton");
  t.skeleton->anchorY = 1;
  t.fireball = picture(g, "gfx/fb_for_splash.png", 0.8 * contentW, 0.36 * contentH, 0.3 * contentW, "fireball");
  t.fireball->rotation = -35;
  // The title art meets at one seam near the top: upper piece red, lower darker.
  double seam = 0.2 * contentH;
  t.top = picture(g, "gfx/quillmarch_text_top.png", 0.5 * contentW, seam, 0.9 * contentW, "title_art_top");
  t.top->anchorY = 1;
  t.top->tint = qm::Color::rgb255(230, 30, 30);
  t.bottom = picture(g, "gfx/quillmarch_text_bottom.png", 0.5 * contentW, seam, 0.9 * contentW, "title_art_bottom");
  t.bottom->anchorY = 0;
  t.bottom->tint = qm::Color::rgb255(150, 10, 10);
  t.tagline = g.make<qm::EmbossedText>("A   T a l e   O f   B r e v e n h a l", kEmbossFont, 10);
  t.tagline->x = 0.5 * contentW;
  t.tagline->y = game::yMin + 0.04 * contentH;
  t.tagline->name = "tagline";
  return t;
}

void press(qm::DisplayObject* o, double dx, double dy, double ux, double uy, double ms,
           double gap, std::function<void()> done) {
  if (!o) return;
  qm::TweenProps down, up;
  down.xScale = dx;
  down.yScale = dy;
  up.xScale = ux;
  up.yScale = uy;
  qm::tweenTo(o, down, ms);
  qm::tweenTo(o, up, ms, gap, qm::Easing::Linear, std::move(done));
}

std::string menu_score_text(long long total) {
  if (total < 1) return "";
  if (total > 99999999) total = 99999999;
  return std::to_string(total);
}

double panel_clear_left() { return 0.125 * game::contentW + 0.1 * 0.75 * game::contentW; }
double panel_clear_right() { return game::contentW - panel_clear_left(); }

}  // namespace menu_kit
