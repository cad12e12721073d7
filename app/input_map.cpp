#include "app/input_map.h"

#include <algorithm>
#include <cctype>

#include "app/recorder.h"
#include "engine/engine.h"

namespace app {

std::string InputMapper::keyName(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return "back";
    case SDLK_VOLUMEUP:
      return "volumeUp";
    case SDLK_VOLUMEDOWN:
      return "volumeDown";
    default:
      break;
  }
  std::string n = SDL_GetKeyName(k);
  for (char& ch : n)
    ch = ch == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return n;
}

int InputMapper::freeTouchId() const {
  for (int id = 0;; ++id) {
    if (id == 0 && mouseDown_) continue;
    bool used = false;
    for (const auto& [f, t] : fingers_) used = used || t == id;
    if (!used) return id;
  }
}

void InputMapper::windowToPixels(int wx, int wy, double& px, double& py) const {
  const qm::ContentArea& c = e_.content();
  const int ww = winW_ > 0 ? winW_ : c.pixelW, wh = winH_ > 0 ? winH_ : c.pixelH;
  // The centre of the window coordinate's cell, in output pixels (HiDPI aware).
  px = (wx + 0.5) * c.pixelW / ww;
  py = (wy + 0.5) * c.pixelH / wh;
}

void InputMapper::queueTouch(int phase, double px, double py, int id) {
  const auto p = static_cast<qm::TouchPhase>(phase);
  const qm::ContentArea& c = e_.content();
  const double x = c.toContentX(px), y = c.toContentY(py);
  e_.input().queueTouch(p, x, y, id);
  if (rec_) rec_->touch(e_.stepCount(), p, x, y, id);
}

bool InputMapper::handle(const SDL_Event& ev) {
  using P = qm::TouchPhase;
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return true;
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      if (down == mouseDown_) return true;   // a second press or a stray release
      double px, py;
      windowToPixels(ev.button.x, ev.button.y, px, py);
      mouseDown_ = down;
      queueTouch(static_cast<int>(down ? P::Began : P::Ended), px, py, 0);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (ev.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
        double px, py;
        windowToPixels(ev.motion.x, ev.motion.y, px, py);
        queueTouch(static_cast<int>(P::Moved), px, py, 0);
      }
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      const qm::ContentArea& c = e_.content();
      const double px = ev.tfinger.x * c.pixelW, py = ev.tfinger.y * c.pixelH;
      auto it = fingers_.find(ev.tfinger.fingerId);
      if (ev.type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) return true;
        const int id = freeTouchId();
        fingers_[ev.tfinger.fingerId] = id;
        queueTouch(static_cast<int>(P::Began), px, py, id);
      } else if (it != fingers_.end()) {
        const int id = it->second;
        if (ev.type == SDL_FINGERUP) fingers_.erase(it);
        queueTouch(static_cast<int>(ev.type == SDL_FINGERUP ? P::Ended : P::Moved), px, py, id);
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (ev.key.repeat) return true;
      const std::string name = keyName(ev.key.keysym.sym);
      const auto phase = ev.type == SDL_KEYDOWN ? qm::KeyPhase::Down : qm::KeyPhase::Up;
      e_.input().queueKey(name, phase);
      if (rec_) rec_->key(e_.stepCount(), Recorder::scriptKeyName(name), phase);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace app
