// The files the game cannot start without, checked once at start-up so a
// missing, unreadable or damaged one stops the run with one line naming it,
// before any window or scene exists. (Inside the game a picture that still
// fails to load draws as a placeholder and is logged: it never crashes; the
// program itself makes such a failure fatal, see makeAssetFailuresFatal.)
#pragma once
#include <string>
#include <vector>

namespace app {

// Every picture, sprite-sheet image, sound and font the game loads by name,
// relative to the resource directory.
const std::vector<std::string>& essentialAssets();

// "" when every essential asset in `resourceDir` is readable and looks whole
// (headers and structure only, see engine/asset_probe.h), else one line
// naming the first that is not.
std::string checkEssentialAssets(const std::string& resourceDir);

// From now on an asset that fails when it is first decoded stops the program
// with one line naming it, as the start-up check would have ("quillmarch:
// damaged asset gfx/coin.png (in DIR): ..."), and exit status 1. Settings
// writes still queued are finished first, so nothing is lost.
void makeAssetFailuresFatal();

}  // namespace app
