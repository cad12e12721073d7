// The content area: the logical W x H the game lays out in, and its mapping
// to output pixels (one uniform scale, centred: letterbox).
//
// The visible box (xMin..xMax, yMin..yMax) is the device screen the content
// area was chosen for, in content units. It is fixed at start-up: a window
// that is resized or made fullscreen shows the same box, scaled to fit and
// centred, with black bars beside it, so every screen lays out as before.
#pragma once

namespace qm {

struct ContentArea {
  double W = 320, H = 480;          // content size
  double xMin = 0, yMin = 0;        // visible screen edges in content units
  double xMax = 320, yMax = 480;
  double scale = 1;                 // output pixels per content unit
  double offsetX = 0, offsetY = 0;  // output pixel of content (0, 0)
  int pixelW = 320, pixelH = 480;   // output size

  // Fit a W x H content area into pw x ph pixels (the device's screen).
  static ContentArea fit(double W, double H, int pw, int ph);
  // The same content area and visible box shown in pw x ph output pixels:
  // the box scaled uniformly to fit and centred.
  ContentArea shownIn(int pw, int ph) const;
  // The visible box in output pixels (left, top, right, bottom).
  void visiblePixels(double& x1, double& y1, double& x2, double& y2) const {
    x1 = offsetX + xMin * scale;
    y1 = offsetY + yMin * scale;
    x2 = offsetX + xMax * scale;
    y2 = offsetY + yMax * scale;
  }
  // Output pixel -> content unit.
  double toContentX(double px) const { return (px - offsetX) / scale; }
  double toContentY(double py) const { return (py - offsetY) / scale; }
};

}  // namespace qm
