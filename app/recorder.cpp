#include "app/recorder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace app {

std::string Recorder::number(double v) {
  char buf[64];
#ifdef __EMSCRIPTEN__
  // The web's C++ library has no floating-point to_chars: the shortest
  // precision that reads back as the same number.
  for (int prec = 1; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
#else
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
#endif
}

std::string Recorder::scriptKeyName(const std::string& n) {
  if (n == "volumeUp") return "volumeup";
  if (n == "volumeDown") return "volumedown";
  return n;
}

bool Recorder::open(const std::string& path, int pixelW, int pixelH, std::int64_t epoch,
                    std::uint64_t seed, const std::string& platform) {
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) return false;
  steps_ = 0;
  std::string args = "--seed " + std::to_string(seed);
  if (!platform.empty() && platform.find_first_of(" \t#") == std::string::npos)
    args += " --platform " + platform;
  out_ << "# A recorded session. Replay it with:\n"
       << "#   quillmarch --headless --size " << pixelW << 'x' << pixelH << " --epoch " << epoch
       << ' ' << args << " --script THIS_FILE\n"
       << "#size " << pixelW << 'x' << pixelH << '\n'
       << "#epoch " << epoch << '\n'
       << "#args " << args << '\n';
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

void Recorder::settings(const nlohmann::json& table) {
  if (!out_.is_open() || !table.is_object()) return;
  for (const auto& [k, v] : table.items()) {
    if (k.empty() || k.find_first_of(" \t#") != std::string::npos) continue;
    if (v.is_boolean() || v.is_number_integer() || v.is_number_unsigned())
      out_ << "set " << k << ' ' << v.dump() << '\n';
    else if (v.is_number_float() && std::isfinite(v.get<double>()))
      out_ << "set " << k << ' ' << number(v.get<double>()) << '\n';
  }
  out_.flush();
}

void Recorder::close(std::uint64_t steps, const nlohmann::json* liveState) {
  if (!out_.is_open()) return;
  advanceTo(steps);
  if (liveState) out_ << "# live state: " << liveState->dump() << '\n';
  out_ << "state\n";
  out_.close();
}

}  // namespace app
