#include "app/startup.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "app/assets_check.h"
#include "engine/texture.h"
#include "game/config.h"
#include "game/main.h"

namespace app {

namespace {

// Decoded pictures are large (a 3x background is 13 MB) and come and go
// with the scenes. glibc raises its threshold for serving a block from a
// mapping of its own each time such a block is freed; the next pictures then
// come from the heap, whose freed middle it cannot give back, and resident
// memory only grows. A fixed threshold keeps every picture above it in a
// mapping of its own, returned to the system when the picture goes. Set once
// for the process, before the first asset is looked at.
void fixLargeBlockThreshold() {
#if defined(__GLIBC__)
  static const bool fixed = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
  (void)fixed;
#endif
}

}  // namespace

std::string resolveAssets(const std::string& asked, const char* exe, bool check) {
  fixLargeBlockThreshold();
  const std::string res = asked.empty() ? qm::Files::findResourceDir(exe) : asked;
  if (res.empty()) throw std::runtime_error("cannot find the game's assets (res/); give --assets DIR");
  if (!std::filesystem::is_directory(res))
    throw std::runtime_error("the assets directory " + res + " does not exist");
  if (check) {
    const std::string bad = checkEssentialAssets(res);
    if (!bad.empty()) throw std::runtime_error(bad);
  }
  return res;
}

qm::Engine& launch(const Launch& l, std::unique_ptr<qm::Engine>& slot) {
  fixLargeBlockThreshold();
  qm::EngineConfig cfg = l.engine;
  const game::DeviceSize dev = l.deviceW > 0 && l.deviceH > 0
                                   ? game::DeviceSize{l.deviceW, l.deviceH}
                                   : game::portrait_device_for(cfg.pixelW, cfg.pixelH);
  const game::ContentSize cs = game::content_area_for(dev.W, dev.H);
  cfg.contentW = cs.W;
  cfg.contentH = cs.H;
  cfg.deviceW = dev.W;
  cfg.deviceH = dev.H;
  if (cfg.artDensity == 0 && l.maxArtDensity > 0)
    cfg.artDensity = std::min(
        l.maxArtDensity, qm::artDensityFor(qm::ContentArea::fit(cs.W, cs.H, dev.W, dev.H).scale));

  slot = std::make_unique<qm::Engine>(cfg);
  qm::Engine& engine = *slot;
  if (l.engineMade) l.engineMade(engine);
  if (l.startGame) {
    game::start(engine);
    if (l.gameStarted) l.gameStarted(engine);
    engine.dispatchSystem("applicationStart");
  }
  return engine;
}

}  // namespace app
