// The content area: the logical W x H the game lays out in, and its mapping
// to output pixels (one uniform scale, centred: letterbox).
#pragma once

namespace qm {

struct ContentArea {
  double W = 320, H = 480;          // content size
  double xMin = 0, yMin = 0;        // visible screen edges in content units
  double xMax = 320, yMax = 480;
  double scale = 1;                 // output pixels per content unit
  double offsetX = 0, offsetY = 0;  // output pixel of content (0, 0)
  int pixelW = 320, pixelH = 480;   // output size

  // Fit a W x H content area into pw x ph pixels.
  static ContentArea fit(double W, double H, int pw, int ph);
  // Output pixel -> content unit.
  double toContentX(double px) const { return (px - offsetX) / scale; }
  double toContentY(double py) const { return (py - offsetY) / scale; }
};

}  // namespace qm
