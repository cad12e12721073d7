// Letterbox fit of the content area into the output pixels.
#include "engine/content.h"

#include <algorithm>

namespace qm {

ContentArea ContentArea::fit(double W, double H, int pw, int ph) {
  ContentArea c;
  c.W = W > 0 ? W : 1;
  c.H = H > 0 ? H : 1;
  c.pixelW = pw > 0 ? pw : 1;
  c.pixelH = ph > 0 ? ph : 1;
  c.scale = std::min(c.pixelW / c.W, c.pixelH / c.H);
  c.offsetX = (c.pixelW - c.W * c.scale) / 2;
  c.offsetY = (c.pixelH - c.H * c.scale) / 2;
  c.xMin = -c.offsetX / c.scale;
  c.yMin = -c.offsetY / c.scale;
  c.xMax = c.W - c.xMin;
  c.yMax = c.H - c.yMin;
  return c;
}

ContentArea ContentArea::shownIn(int pw, int ph) const {
  ContentArea c = *this;
  c.pixelW = pw > 0 ? pw : 1;
  c.pixelH = ph > 0 ? ph : 1;
  if (c.pixelW == pixelW && c.pixelH == pixelH) return c;
  const double bw = xMax - xMin, bh = yMax - yMin;
  c.scale = std::min(c.pixelW / bw, c.pixelH / bh);
  c.offsetX = (c.pixelW - bw * c.scale) / 2 - xMin * c.scale;
  c.offsetY = (c.pixelH - bh * c.scale) / 2 - yMin * c.scale;
  return c;
}

}  // namespace qm
