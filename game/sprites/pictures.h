// Sizes of the still pictures under "gfx/" (and "share_img.png"): the pixel
// size of each file and the size in content units it is drawn for. A display
// size of 0 x 0 marks a background that is stretched to the visible screen.
// The two-piece headings are drawn at half their pixel size, except the
// death texts, which the death popup scales by 0.2 x 0.3 and 0.3 x 0.2.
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
