// Per-frame timings of the windowed loop (--frame-stats FILE).
//
// One tab-separated line per loop turn that ran a step or drew: the frame
// number, its start in ms since the first frame, the steps it ran, the
// update, draw and present times in ms, whether it drew, the current scene,
// and 1 in `change` on the first frame of a new current scene. The first
// line names the columns.
#pragma once
#include <cstdio>
#include <string>

namespace app {

class FrameStats {
 public:
  FrameStats() = default;
  ~FrameStats() { close(); }
  FrameStats(const FrameStats&) = delete;
  FrameStats& operator=(const FrameStats&) = delete;

  bool open(const std::string& path);   // false (nothing written) if it cannot be made
  bool isOpen() const { return f_ != nullptr; }
  void frame(double startMs, int steps, double updateMs, double drawMs, double presentMs, bool drew,
             const std::string& scene);
  void close();

 private:
  std::FILE* f_ = nullptr;
  long frames_ = 0;
  std::string lastScene_;
};

}  // namespace app
