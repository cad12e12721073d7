// The pictures each play screen shows, by level: the list the screen before
// it hands to the picture cache (qm::expectPictures) so that they are decoded
// and on the renderer before the screen comes in. A picture missing here is
// still drawn: it only costs its decode and upload at the change of scene.
#pragma once
#include <string>
#include <vector>

namespace play {

// The bridge's background in `world` (1..5), resource-relative.
const char* bridge_background(int world);

// Every picture (resource-relative path) a visit to the bridge, or the cave,
// of `level` (1..35) can show: its view, the dragon, the heads-up display,
// the exit tally, the death popup and the item bursts.
std::vector<std::string> bridge_pictures(int level);
std::vector<std::string> cave_pictures(int level);

}  // namespace play
