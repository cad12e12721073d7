// Small value types shared by the whole engine.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qm {

// A colour with channels in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color rgb255(int r, int g, int b, int a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  bool operator==(const Color&) const = default;
};

struct Vec2 {
  double x = 0, y = 0;
};

// Axis-aligned box in content units: (x1, y1) top-left, (x2, y2) bottom-right.
struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool contains(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// 2D affine transform: [a c tx; b d ty]. Content units.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  Affine operator*(const Affine& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  bool invert(Affine& out) const;
};

// Identifier of a listener, timer or tween; 0 is "none". Never reused in a run.
using ListenerId = std::uint64_t;
using TimerId = std::uint64_t;
using TweenId = std::uint64_t;

enum class BlendMode { Normal, Add };

}  // namespace qm
