#include "app/recorder.h"

#include <charconv>

namespace app {

std::string Recorder::number(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Recorder::scriptKeyName(const std::string& n) {
  if (n == "volumeUp") return "volumeup";
  if (n == "volumeDown") return "volumedown";
  return n;
}

bool Recorder::open(const std::string& path, int pixelW, int pixelH, std::int64_t epoch,
                    std::uint64_t seed) {
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) return false;
  steps_ = 0;
  out_ << "# A recorded session. Replay it with:\n"
       << "#   quillmarch --headless --size " << pixelW << 'x' << pixelH << " --epoch " << epoch
       << " --seed " << seed << " --script THIS_FILE\n"
       << "#size " << pixelW << 'x' << pixelH << '\n';
  out_.flush();
  return static_cast<bool>(out_);
}

void Recorder::advanceTo(std::uint64_t steps) {
  if (steps > steps_) {
    out_ << "frames " << (steps - steps_) << '\n';
    steps_ = steps;
  }
}

void Recorder::touch(std::uint64_t steps, qm::TouchPhase p, double x, double y, int id) {
  if (!out_.is_open()) return;
  advanceTo(steps);
  out_ << "touch " << qm::toString(p) << ' ' << number(x) << ' ' << number(y) << ' ' << id << '\n';
  out_.flush();
}

void Recorder::key(std::uint64_t steps, const std::string& name, qm::KeyPhase p) {
  if (!out_.is_open() || name.empty() || name.find_first_of(" \t#") != std::string::npos) return;
  advanceTo(steps);
  out_ << "key " << name << ' ' << (p == qm::KeyPhase::Down ? "down" : "up") << '\n';
  out_.flush();
}

void Recorder::close(std::uint64_t steps) {
  if (!out_.is_open()) return;
  advanceTo(steps);
  out_ << "state\n";
  out_.close();
}

}  // namespace app
