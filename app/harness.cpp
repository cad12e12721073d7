#include "app/harness.h"

#include "app/startup.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/log.h"
#include "engine/state.h"
#include "game/main.h"
#include "game/util/settings_mgr.h"

namespace app {

namespace {

std::string makeTempDir() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string templ = (base / "quillmarch-XXXXXX").string();
  if (!mkdtemp(templ.data()))
    throw std::runtime_error("cannot create a temporary data directory in " + base.string());
  return templ;
}

std::string executablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = '\0';
  return buf;
}

}  // namespace

Harness::Harness(const RunOptions& o) {
  try {
    start(o);
  } catch (...) {
    // A start that fails leaves nothing behind: no engine, no temporary folder.
    engine_.reset();
    game::release_services();
    if (ownsDataDir_) {
      std::error_code ec;
      std::filesystem::remove_all(dataDir_, ec);
    }
    throw;
  }
}

void Harness::start(const RunOptions& o) {
  if (o.pixelW <= 0 || o.pixelH <= 0) throw std::invalid_argument("the pixel size must be positive");
  if (o.dataDir.empty()) {
    dataDir_ = makeTempDir();
    ownsDataDir_ = true;
  } else {
    dataDir_ = o.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) throw std::runtime_error("cannot create the data directory " + dataDir_ + ": " + ec.message());
  }
  const std::string exe = executablePath();
  const std::string res = resolveAssets(o.assetsDir, exe.empty() ? nullptr : exe.c_str(), o.checkAssets);

  // A previous run in this process may have left game-wide state behind.
  qm::takeEvents();

  Launch l;
  l.engine.pixelW = o.pixelW;
  l.engine.pixelH = o.pixelH;
  l.engine.headless = true;
  l.engine.platform = o.platform;
  l.engine.documentsDir = dataDir_;
  l.engine.resourceDir = res;
  l.engine.epoch = o.epoch;
  l.engine.seed = o.seed;
  l.engine.silentAudio = true;
  l.engine.artDensity = o.artDensity;
  l.startGame = o.startGame;
  // The game's services run on this engine, started or not (start() gives
  // them it again): a bare run's screens and tests use them too.
  l.engineMade = [](qm::Engine& e) { game::reset_services(e); };
  launch(l, engine_);
  gameStarted_ = o.startGame;
}

Harness::~Harness() {
  qm::Files::syncSoon();   // the flush to disk runs while the engine is taken down
  engine_.reset();
  qm::Files::flushWrites();   // the run's settings are on disk when it ends (and before its directory goes)
  game::release_services();
  if (ownsDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

// Once the game has asked to close, the application has ended: no more steps.
void Harness::step() {
  engine_->step();
  if (stepHook_) stepHook_();
}

void Harness::frames(int n) {
  for (int i = 0; i < n && !closeRequested(); ++i) step();
}

void Harness::wait(double ms) {
  if (!(ms > 0)) return;
  ms = std::min(ms, kMaxWaitMs);
  const double target = engine_->now() + ms - 1e-6;
  while (engine_->now() < target && !closeRequested()) step();
}

void Harness::touch(qm::TouchPhase p, double x, double y, int id) {
  engine_->input().queueTouch(p, x, y, id);
}

void Harness::tap(double x, double y) {
  touch(qm::TouchPhase::Began, x, y, 0);
  frames(1);
  touch(qm::TouchPhase::Ended, x, y, 0);
  frames(1);
}

void Harness::drag(double x1, double y1, double x2, double y2, double ms, int id) {
  // One moved event per step along the line; the last lands on (x2, y2).
  // (At most a day of steps: a huge MS must not overflow the count.)
  const double steps = std::min(ms / qm::Engine::kStepMs + 0.5, 24.0 * 3600 * 60);
  int n = steps >= 1 ? static_cast<int>(steps) : 1;
  touch(qm::TouchPhase::Began, x1, y1, id);
  frames(1);
  for (int i = 1; i <= n; ++i) {
    const double f = static_cast<double>(i) / n;
    touch(qm::TouchPhase::Moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f, id);
    frames(1);
  }
  touch(qm::TouchPhase::Ended, x2, y2, id);
  frames(1);
}

void Harness::key(const std::string& name, qm::KeyPhase phase) {
  engine_->input().queueKey(name, phase);
}

void Harness::set(const std::string& key, const nlohmann::json& value) {
  settings_mgr::putSetting(key, value);
}

void Harness::gotoScene(const std::string& scene, qm::Effect e, double ms) {
  engine_->scenes().gotoScene(scene, e, ms);
}

nlohmann::json Harness::state() { return engine_->state(); }

std::string Harness::stateText() { return engine_->stateText(); }

bool Harness::screenshot(const std::string& path, std::string* why) { return engine_->screenshot(path, why); }

bool Harness::closeRequested() const { return engine_->platform().closeRequested(); }

qm::DisplayObject* Harness::object(const std::string& name) {
  return qm::findNamedObject(*engine_, name);
}

nlohmann::json Harness::objectState(const std::string& name) {
  qm::DisplayObject* o = object(name);
  return o ? qm::objectState(*o) : nlohmann::json(nullptr);
}

bool Harness::tapObject(const std::string& name) {
  qm::DisplayObject* o = object(name);
  if (!o) return false;
  const qm::Box b = o->contentBounds();
  tap((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
  return true;
}

}  // namespace app
