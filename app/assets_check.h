// The files the game cannot start without, checked once at start-up so a
// missing or unreadable one stops the run with one line naming it, before
// any window or scene exists. (Inside the game a picture that still fails to
// load draws as a placeholder and is logged: it never crashes.)
#pragma once
#include <string>
#include <vector>

namespace app {

// Every picture, sprite-sheet image, sound and font the game loads by name,
// relative to the resource directory.
const std::vector<std::string>& essentialAssets();

// "" when every essential asset in `resourceDir` is readable, else one line
// naming the first that is not.
std::string checkEssentialAssets(const std::string& resourceDir);

}  // namespace app
