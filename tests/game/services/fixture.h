// A bare engine on fresh temporary documents and resource directories, with
// the game's service state reset, for the services tests.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/main.h"
#include "game/util/settings_mgr.h"

namespace svc_test {

namespace fs = std::filesystem;

// A directory removed with everything in it when the object dies.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "qm-svc-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  fs::path path_;
};

inline void write_file(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

inline std::optional<std::string> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every sound and particle image the services load, as small stand-in files.
inline void populate_resources(const fs::path& res) {
  for (const char* f : {"theme", "windy", "jungle", "desert", "crows", "lava", "cave", "touch",
                        "release", "fire", "coin", "creak", "trumpet", "gate", "key", "crunch",
                        "squish", "ding", "die", "skrell", "harp"})
    write_file(res / "sfx" / (std::string(f) + ".mp3"), "stand-in");
  for (const char* f : {"coin", "gem", "cherry", "apple", "key"})
    write_file(res / "gfx" / (std::string(f) + ".png"), "stand-in");
}

struct EngineOptions {
  std::string platform = "linux";
  int pixelW = 320, pixelH = 480;
  double contentW = 320, contentH = 480;
};

// Owns the engine for one test. The settings file lives in docs().
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { boot({}); }
  void TearDown() override {
    engine_.reset();
    game::release_services();
    settings_mgr::set_documents_dir("");
    qm::setConsoleEcho(true);
  }

  // (Re)starts the engine with other options; the directories stay.
  void boot(const EngineOptions& o) {
    engine_.reset();
    populate_resources(res_.path());
    qm::EngineConfig c;
    c.documentsDir = docs_.str();
    c.resourceDir = res_.str();
    c.platform = o.platform;
    c.pixelW = o.pixelW;
    c.pixelH = o.pixelH;
    c.contentW = o.contentW;
    c.contentH = o.contentH;
    c.headless = true;
    c.silentAudio = true;
    engine_ = std::make_unique<qm::Engine>(c);
    game::reset_services(*engine_);
    qm::setConsoleEcho(false);
    qm::takeEvents();
  }

  qm::Engine& eng() { return *engine_; }
  fs::path settingsPath() const { return docs_.path() / "settings.json"; }
  // The settings file parsed; discarded JSON when missing or unparsable.
  nlohmann::json settingsFile() const {
    auto t = read_file(settingsPath());
    return t ? nlohmann::json::parse(*t, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
  }
  void waitMs(double ms) {
    const double end = engine_->now() + ms;
    while (engine_->now() < end - 1e-9) engine_->step();
  }

  TempDir docs_, res_;
  std::unique_ptr<qm::Engine> engine_;
};

}  // namespace svc_test
