// Affine inversion (the rest of the value types are header-only).
#include "engine/types.h"

#include <cmath>

namespace qm {

bool Affine::invert(Affine& out) const {
  const double det = a * d - b * c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  const double id = 1.0 / det;
  out.a = d * id;
  out.b = -b * id;
  out.c = -c * id;
  out.d = a * id;
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

}  // namespace qm
