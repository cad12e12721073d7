// Small building blocks shared by the menu screens (splash, menu, picker,
// info screen, completion screen): pictures sized by width, two-piece
// headings, the title decorations the splash and the menu share, press
// animations and score texts.
//
// Sizes are content units. Pictures are fitted to a target width keeping
// their own aspect ratio, so the screens look right whatever pixel size the
// art was drawn at; a picture that could not be read keeps a square box.
#pragma once
#include <functional>
#include <string>

#include "engine/engine.h"

namespace menu_kit {

inline const char* kEmbossFont = "inner-sanctum.regular.ttf";

// The two tints of every two-piece heading: upper piece, lower piece.
qm::Color heading_top_tint();      // 255, 247, 31
qm::Color heading_bottom_tint();   // 255, 204, 0

// An image in `g` at (x, y), `w` wide (height from the picture's aspect).
qm::Image* picture(qm::Group& g, const std::string& path, double x, double y, double w,
                   const std::string& name = {});
// An image stretched to exactly w x h.
qm::Image* stretched(qm::Group& g, const std::string& path, double x, double y, double w,
                     double h, const std::string& name = {});
// Full-screen background: stretched to the visible screen, centred.
qm::Image* background(qm::Group& g, const std::string& path = "gfx/castle_bg.png");

// The tall panel ("gfx/menu_bg.png", 0.75 W wide and centred): its gold
// rails and their studs take the outer tenth of its width on each side, so
// what stands on the panel keeps to the clear width between them, from
// 0.2 W to 0.8 W in content x.
double panel_clear_left();
double panel_clear_right();

// Two pictures meeting at one seam at height `seamY`: the upper one anchored
// at its bottom edge, the lower at its top edge, both `w` wide.
struct Heading {
  qm::Image* top = nullptr;
  qm::Image* bottom = nullptr;
};
Heading heading(qm::Group& g, const std::string& topPath, const std::string& bottomPath,
                double x, double seamY, double w, const std::string& topName = {},
                const std::string& bottomName = {});

// The title decorations of the splash screen, repeated by the main menu at
// the same places: archer, skeleton, tilted fireball, the title art in two
// red pieces and the tagline. Names: archer, skeleton, fireball,
// title_art_top, title_art_bottom, tagline.
struct TitleArt {
  qm::Image* archer = nullptr;
  qm::Image* skeleton = nullptr;
  qm::Image* fireball = nullptr;
  qm::Image* top = nullptr;
  qm::Image* bottom = nullptr;
  qm::EmbossedText* tagline = nullptr;
};
TitleArt title_art(qm::Group& g);

// A press animation: scale to (dx, dy) over `ms`, then after `gap` ms (from
// the start) back to (ux, uy) over `ms`; `done` runs when it is back.
void press(qm::DisplayObject* o, double dx, double dy, double ux, double uy, double ms,
           double gap, std::function<void()> done = {});

// The score as the menu shows it: capped at 99999999, empty below 1.
std::string menu_score_text(long long total);

}  // namespace menu_kit
