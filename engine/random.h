// The run's one seedable random generator (deterministic for a given seed).
#pragma once
#include <cstdint>

namespace qm {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { seed_(seed); }
  void seed(std::uint64_t s) { seed_(s); }
  double uniform();                 // [0, 1)
  int range(int lo, int hi);        // whole number in [lo, hi], inclusive
  std::uint64_t next();

 private:
  void seed_(std::uint64_t s);
  std::uint64_t s_[4]{};
};

}  // namespace qm
