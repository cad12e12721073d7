// The start-up check of the essential assets: each file is there, readable
// and not empty; then, reading headers only, each picture is a whole PNG of
// the size the game's picture table or sheet layout expects, each sound a
// whole MPEG audio or Ogg Vorbis stream, each font a font that opens.
#include "app/assets_check.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/asset_probe.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "game/sprites/pictures.h"
#include "game/sprites/sheets.h"

namespace app {

namespace {

enum class Kind { Picture, Sound, Font };

struct Expected {
  Kind kind;
  int width = 0, height = 0;   // pictures: 0 = any size
  const char* what = "";       // "its sheet layout", "the picture table"
};

// Every essential asset and what it must be, by resource-relative name.
const std::vector<std::pair<std::string, Expected>>& expectations() {
  static const std::vector<std::pair<std::string, Expected>> list = [] {
    std::vector<std::pair<std::string, Expected>> v;
    for (const auto& p : game::sprites::pictures())
      v.push_back({std::string(p.path), {Kind::Picture, p.pixelWidth, p.pixelHeight, "the picture table"}});
    for (const auto& s : game::sprites::all()) {
      const qm::SheetLayout& l = s.getSheet();
      v.push_back({std::string(s.image),
                   {Kind::Picture, l.sheetContentWidth, l.sheetContentHeight, "its sheet layout"}});
    }
    // The theme and the effects and ambiences sfx_mgr loads.
    for (const char* snd : {"theme", "windy", "jungle", "desert", "crows", "lava", "cave",
                            "touch", "release", "fire", "coin", "creak", "trumpet", "gate",
                            "key", "crunch", "squish", "ding", "die", "skrell", "harp"})
      v.push_back({std::string("sfx/") + snd + ".mp3", {Kind::Sound}});
    v.push_back({"inner-sanctum.regular.ttf", {Kind::Font}});   // the captions' font
    return v;
  }();
  return list;
}

std::string checkOne(qm::ProbeFile& f, const Expected& e) {
  switch (e.kind) {
    case Kind::Picture: {
      qm::PngHeader h;
      if (std::string why = qm::checkPng(f, h); !why.empty()) return why;
      if (e.width > 0 && e.height > 0 && (h.width != e.width || h.height != e.height))
        return "is " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels; " + e.what +
               " needs " + std::to_string(e.width) + " x " + std::to_string(e.height);
      return {};
    }
    case Kind::Sound: return qm::checkSound(f);
    case Kind::Font: return qm::checkFont(f);
  }
  return {};
}

}  // namespace

const std::vector<std::string>& essentialAssets() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& [name, e] : expectations()) v.push_back(name);
    return v;
  }();
  return names;
}

std::string checkEssentialAssets(const std::string& resourceDir) {
  // One font engine for every font opened below, not one each.
  struct FontEngine {
    bool mine = !TTF_WasInit() && TTF_Init() == 0;
    ~FontEngine() {
      if (mine) TTF_Quit();
    }
  } fontEngine;
  // Each file is opened once for all of its checks. A file that is missing,
  // unreadable, not a file or empty is named before any damaged one: after
  // a damaged file the rest are still looked for.
  // Names are opened relative to the directory, opened once.
  struct Dir {
    int fd;
    ~Dir() {
      if (fd >= 0) ::close(fd);
    }
  } dir{::open(resourceDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  const auto& list = expectations();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& [name, e] = list[i];
    qm::ProbeFile f = dir.fd >= 0 ? qm::ProbeFile(dir.fd, name) : qm::ProbeFile(resourceDir + "/" + name);
    const char* problem = nullptr;
    if (!f.isOpen()) problem = f.openError() == ENOENT || f.openError() == ENOTDIR ? "missing asset " : "unreadable asset ";
    else if (!f.isRegular()) problem = "asset is not a file: ";
    else if (f.size() == 0) problem = "empty asset ";
    if (problem) return std::string(problem) + name + " (in " + resourceDir + ")";
    std::string why = checkOne(f, e);
    if (f.readFailed()) return "unreadable asset " + name + " (in " + resourceDir + ")";
    if (why.empty()) continue;
    const std::vector<std::string>& names = essentialAssets();
    const std::vector<std::string> rest(names.begin() + static_cast<long>(i) + 1, names.end());
    if (std::string bad = qm::Files::checkResources(resourceDir, rest); !bad.empty()) return bad;
    return "damaged asset " + name + " (in " + resourceDir + "): " + why;
  }
  // Every font shipped in fonts/ (the system fonts' stand-ins) must open too.
  std::error_code ec;
  std::vector<std::string> fonts;
  for (const auto& de : std::filesystem::directory_iterator(std::filesystem::path(resourceDir) / "fonts", ec)) {
    const std::string ext = de.path().extension().string();
    if (ext == ".ttf" || ext == ".otf") fonts.push_back(de.path().filename().string());
  }
  std::sort(fonts.begin(), fonts.end());
  for (const std::string& f : fonts) {
    const std::string file = (std::filesystem::path(resourceDir) / "fonts" / f).string();
    if (std::string why = qm::checkFont(file); !why.empty())
      return "damaged asset fonts/" + f + " (in " + resourceDir + "): " + why;
  }
  return {};
}

void makeAssetFailuresFatal() {
  qm::setAssetFailureHandler([](const std::string& path, const std::string& why) {
    std::fprintf(stderr, "quillmarch: damaged asset %s (in %s): %s\n", path.c_str(), qm::assetRoot().c_str(),
                 why.c_str());
    std::fflush(stderr);
    std::fflush(stdout);
    qm::Files::flushWrites();
    std::_Exit(1);   // no unwinding through the frame loop that found it
  });
}

}  // namespace app
