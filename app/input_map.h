// Turns SDL's input events into the engine's: the left mouse button is
// finger 0, touch fingers get the lowest free touch ids, positions become
// content units, Escape and the Android back button are the back key.
// Mouse events SDL synthesised from touches, and touches synthesised from
// the mouse, are dropped so each press arrives once. Every event queued is
// also given to the recorder when one is open.
#pragma once
#include <SDL.h>

#include <map>
#include <string>

namespace qm {
class Engine;
}

namespace app {

class Recorder;

class InputMapper {
 public:
  InputMapper(qm::Engine& e, Recorder* rec) : e_(e), rec_(rec) {}
  // The window's size in screen coordinates (mouse events use them); the
  // output pixel size comes from the engine's content area.
  void setWindowSize(int w, int h) { winW_ = w; winH_ = h; }
  // Handles a mouse, finger or key event; false for any other event.
  bool handle(const SDL_Event& ev);
  // The engine's key name for an SDL key: "back", "volumeUp", "volumeDown",
  // else SDL's name in lower case with spaces as underscores.
  static std::string keyName(SDL_Keycode k);

 private:
  void queueTouch(int phase, double px, double py, int id);
  void windowToPixels(int wx, int wy, double& px, double& py) const;
  int freeTouchId() const;
  qm::Engine& e_;
  Recorder* rec_;
  int winW_ = 0, winH_ = 0;
  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;   // SDL finger -> touch id
};

}  // namespace app
