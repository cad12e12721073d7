// A live headless Engine over fresh temporary directories, for engine tests.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/engine.h"

namespace qmtest {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qm::setConsoleEcho(false);
    base_ = std::filesystem::temp_directory_path() /
            ("qm_core_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::create_directories(base_ / "docs");
    std::filesystem::create_directories(base_ / "res");
    cfg.documentsDir = (base_ / "docs").string();
    cfg.resourceDir = (base_ / "res").string();
  }
  void TearDown() override {
    eng.reset();
    qm::takeEvents();
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }
  qm::Engine& start() {
    eng = std::make_unique<qm::Engine>(cfg);
    return *eng;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) eng->step();
  }
  std::string res(const std::string& rel) const { return (base_ / "res" / rel).string(); }
  std::string docs(const std::string& rel) const { return (base_ / "docs" / rel).string(); }

  qm::EngineConfig cfg;
  std::unique_ptr<qm::Engine> eng;

 private:
  std::filesystem::path base_;
  static inline int counter_ = 0;
};

}  // namespace qmtest
