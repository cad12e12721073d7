// Sizes of the still pictures under "gfx/" (and "share_img.png", "fx/"):
// the pixel size of each file and its size in content units at scale 1.
// Pictures that the play screens draw at scales of their own (HUD icons and
// backers, menu button, flag, trap door, skull, score backer, death popup,
// pit creatures) are 1:1, so those scales give their on-screen size; the
// menus' pictures and the two-piece headings are drawn at half their pixel
// size (the death texts, which the popup shows at 0.17 x 0.3,
// at 1:1). A size of 0 x 0 marks a background stretched to the screen.
#pragma once
#include <string_view>
#include <vector>

namespace game::sprites {

struct PictureInfo {
  std::string_view path;          // "gfx/lock.png"
  int pixelWidth, pixelHeight;    // size of the image file
  double width, height;           // intended size on screen, content units
};

const std::vector<PictureInfo>& pictures();

// The picture at `path`, or nullptr.
const PictureInfo* findPicture(std::string_view path);

}  // namespace game::sprites
