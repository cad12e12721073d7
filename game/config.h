// Start-up configuration: the content-area rule, the frame rate and the
// configuration values (the maker's web address, the store's achievement ids).
#pragma once
#include <string>

namespace game {

struct ContentSize {
  int W = 320, H = 480;
};
// Content area for a screen of pixelW x pixelH physical pixels (portrait):
// r = h / w; W = 320 when r > 1.5 else ceil(480 / r); H = 480 when r < 1.5
// else ceil(320 r). Computed exactly (no floating-point drift at r = 1.5).
ContentSize content_area_for(int pixelW, int pixelH);

// The game is portrait everywhere. The device screen the content area is
// chosen for, from an output of pixelW x pixelH: a portrait output (taller
// than wide) is its own device; a square or landscape one (a landscape
// window, fullscreen on a landscape desktop, a landscape headless --size)
// shows a 9:16 portrait screen of its full height, with bars beside it.
struct DeviceSize {
  int W = 0, H = 0;
};
DeviceSize portrait_device_for(int pixelW, int pixelH);

inline constexpr int kFrameRate = 60;

// Configuration values, read once from "config.json" in the resource
// directory when present, else the built-in defaults.
struct Config {
  std::string url = "https://quillmarch.example";     // the maker's web address
  // The store's achievement ids (Android) for qlm001..qlm004 and every other badge.
  std::string achievement_qlm001 = "quillmarch.qlm001";
  std::string achievement_qlm002 = "quillmarch.qlm002";
  std::string achievement_qlm003 = "quillmarch.qlm003";
  std::string achievement_qlm004 = "quillmarch.qlm004";
  std::string achievement_other = "quillmarch.other";
};
const Config& config();
void load_config(const std::string& resourceDir);

}  // namespace game
