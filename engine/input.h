// Touch, tap and key input in content units.
//
// Dispatch of a touch event: the object holding focus for that touch id gets
// it; otherwise the visible objects under the point (hit-tested on their
// content bounds, hidden or fully transparent ones skipped), front to back,
// until one's onTouch returns true; then the screen-wide listeners, newest
// first, until one returns true. A tap is a began/ended pair of one touch
// within 30 units and 500 ms, both on the same object; it goes to onTap of
// the objects under the point, front to back, until handled.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/display.h"

namespace qm {

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* toString(TouchPhase p);
bool parseTouchPhase(const std::string& s, TouchPhase& out);

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  int id = 0;                 // finger id; the mouse is finger 0
  double x = 0, y = 0;        // content units
  double xStart = 0, yStart = 0;
  DisplayObject* target = nullptr;   // the object receiving it (null for screen-wide)
};

struct TapEvent {
  double x = 0, y = 0;
  int numTaps = 1;
  DisplayObject* target = nullptr;
};

enum class KeyPhase { Down, Up };
struct KeyEvent {
  std::string keyName;   // "back", "volumeUp", "volumeDown", or SDL's lower-case key name
  KeyPhase phase = KeyPhase::Down;
};

class Input {
 public:
  // Queue raw events; they are delivered at the start of the next step.
  void queueTouch(TouchPhase phase, double x, double y, int id = 0);
  void queueKey(const std::string& keyName, KeyPhase phase);

  // Give `obj` the focus for touch `id` (all its further events go to obj);
  // nullptr releases it. A focus also ends with its touch: after the ended
  // or cancelled event has been delivered, and when the object is removed.
  void setFocus(DisplayObject* obj, int id);
  DisplayObject* focus(int id) const;
  void releaseFocusOf(std::uint64_t objectId);   // every touch focused on that object
  std::size_t pending() const;                    // queued, not yet delivered

  // Screen-wide touch listener (after objects); return true when handled.
  ListenerId addTouchListener(std::function<bool(const TouchEvent&)> fn);
  void removeTouchListener(ListenerId id);
  // Key listener; return true when handled (the system's default then does
  // not run; on the desktop an unhandled volume key changes the master volume).
  ListenerId addKeyListener(std::function<bool(const KeyEvent&)> fn);
  void removeKeyListener(ListenerId id);

  // The box (content units) presses count in: a press outside it, and the
  // rest of that touch, is dropped (the bars beside the content area).
  void setTouchArea(double x1, double y1, double x2, double y2);

  // Frame loop: deliver everything queued, in order.
  void deliver(Stage& stage);

  struct Impl;
  Input();
  ~Input();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace qm
