// The autopilot in a window (a demo): the player runs headless in a child
// process, started before the window opens, and sends the window every touch
// it makes together with the step it made it at. The window runs the same
// game (same content size, epoch and seed, its wall clock counted in game
// time, a fresh data directory) and queues each touch before the same step,
// so it shows exactly the play the player saw. The window waits whenever it
// catches up with the player (the player is thinking).
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <string>

#include "engine/engine.h"

namespace app {
struct AppOptions;
}

namespace app::autopilot {

class DemoFeed {
 public:
  ~DemoFeed();
  // Forks the player. False (with `error`) when it cannot start.
  bool start(const AppOptions& o, std::string& error);
  // Reads what the player has sent so far (never blocks).
  void poll();
  // May the window run the step after `stepCount`?
  bool canStep(std::uint64_t stepCount) const;
  // Queues the touches the player made before this step.
  void deliver(qm::Engine& e);
  // The player's exit status once it has ended, else -1.
  int finish(bool wait);

 private:
  struct Touch {
    std::uint64_t step;
    int phase;
    double x, y;
  };
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buf_;
  std::deque<Touch> touches_;
  std::uint64_t reached_ = 0;
  bool done_ = false;
  int status_ = -1;
};

}  // namespace app::autopilot
