#include "app/frame_stats.h"

namespace app {

bool FrameStats::open(const std::string& path) {
  close();
  f_ = std::fopen(path.c_str(), "w");
  if (!f_) return false;
  std::fputs("frame\tstart_ms\tsteps\tupdate_ms\tdraw_ms\tpresent_ms\tdrew\tscene\tchange\n", f_);
  frames_ = 0;
  lastScene_.clear();
  return true;
}

void FrameStats::frame(double startMs, int steps, double updateMs, double drawMs, double presentMs,
                       bool drew, const std::string& scene) {
  if (!f_) return;
  const bool change = frames_ > 0 && scene != lastScene_;
  lastScene_ = scene;
  // Buffered by stdio: a line costs no system call of its own.
  std::fprintf(f_, "%ld\t%.3f\t%d\t%.3f\t%.3f\t%.3f\t%d\t%s\t%d\n", frames_++, startMs, steps, updateMs,
               drawMs, presentMs, drew ? 1 : 0, scene.c_str(), change ? 1 : 0);
}

void FrameStats::close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
}

}  // namespace app
