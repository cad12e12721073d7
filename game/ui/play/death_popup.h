// The death popup of both play screens, in the scene's view: gfx_blocker,
// gfx_death_popup, gfx_text_top, gfx_text_bottom (all transparent until used).
#pragma once
#include <functional>

#include "engine/display.h"

namespace qm {
class Engine;
}

namespace play {

class DeathPopup {
 public:
  void create(qm::Engine& engine, qm::Group& view);
  // Blocker to 0.5 over 200 ms, popup grows 0.05 -> 1 over 200 ms (then
  // `grown`), texts grow to 0.17 x 0.3.
  void open(std::function<void()> grown);
  void close();                 // everything transparent
  bool isUp() const;            // the blocker's opacity is above 0
  void toFront();               // blocker, popup, texts to the front (in that order)
  void destroy();

 private:
  qm::Engine* engine_ = nullptr;   // the screen's
  qm::Ref<qm::DisplayObject> blocker_, popup_, top_, bottom_;
};

}  // namespace play
