// Still pictures at the size they are drawn for (game/sprites/pictures):
// the play screens' images, made in one call.
#pragma once
#include <string>

#include "engine/display.h"
#include "game/sprites/pictures.h"

namespace play {

// An image of `path` in `parent`, sized as the picture table says; at its
// pixel size when the table has no display size for it.
inline qm::Image* make_picture(qm::Group& parent, const std::string& path) {
  double w = 0, h = 0;
  if (const auto* p = game::sprites::findPicture(path); p && p->width > 0 && p->height > 0) {
    w = p->width;
    h = p->height;
  }
  return parent.make<qm::Image>(path, w, h);
}

}  // namespace play
