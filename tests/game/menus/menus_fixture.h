// Shared helpers of the menu-screen tests: a headless game run with the
// scenes reached the way a player reaches them, and small readers of what
// is on the stage.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/harness.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/main.h"
#include "game/ui/menu_kit.h"
#include "game/ui/screen.h"
#include "game/util/settings_mgr.h"

namespace menus_test {

// Milliseconds the splash holds, plus a little for the scene change.
constexpr double kSplashMs = 3000 + 50;
// A menu panel entrance (750 ms) with room to spare.
constexpr double kEntranceMs = 800;
// A button press (75 + 80 ms), the 250 ms slide and the scene change.
constexpr double kLeaveMs = 155 + 250 + 60;

inline std::string scene(app::Harness& h) { return h.engine().scenes().currentName(); }

inline nlohmann::json flags(app::Harness& h) {
  return game::screen_flags(h.engine().scenes().current());
}

inline bool shown(app::Harness& h, const std::string& name) {
  qm::DisplayObject* o = h.object(name);
  return o && o->effectivelyVisible();
}

inline int count(const std::vector<std::string>& v, const std::string& what) {
  return static_cast<int>(std::count(v.begin(), v.end(), what));
}
inline int sounds(const std::string& what) { return count(qm::events().strings("sounds"), what); }
inline int badges(const std::string& what) { return count(qm::events().strings("badges"), what); }
inline int analytics(const nlohmann::json& entry) {
  const auto& a = qm::events().list("analytics");
  return static_cast<int>(std::count(a.begin(), a.end(), entry));
}
inline bool console_has(const std::string& line) {
  const auto& c = qm::events().console;
  return std::find(c.begin(), c.end(), line) != c.end();
}
inline void clear_events() { qm::takeEvents(); }

// The sound checks need the game's sound files; a checkout whose assets have
// not been built yet runs every other check and says so once.
inline bool sound_files_present(app::Harness& h) {
  static const bool present = [&] {
    bool ok = h.engine().files().resourceExists("sfx/theme.mp3") &&
              h.engine().files().resourceExists("sfx/harp.mp3") &&
              h.engine().files().resourceExists("sfx/skrell.mp3");
    if (!ok) std::fprintf(stderr, "menus tests: no sound files in res/sfx: sound checks skipped\n");
    return ok;
  }();
  return present;
}
#define EXPECT_SOUNDS(h, name, n)                                         \
  do {                                                                    \
    if (::menus_test::sound_files_present(h)) { EXPECT_EQ(::menus_test::sounds(name), (n)); } \
  } while (0)

inline int setting_int(const std::string& key) { return settings_mgr::getInt(key, -999); }

// A game run, started as the player starts it, with settings stored before
// the first screen reads them.
struct Game {
  std::unique_ptr<app::Harness> h;
  using Settings = std::vector<std::pair<std::string, nlohmann::json>>;
  explicit Game(const Settings& settings = {}, const std::string& platform = "linux",
                int pixelW = 540, int pixelH = 960) {
    app::RunOptions o;
    o.platform = platform;
    o.pixelW = pixelW;
    o.pixelH = pixelH;
    h = std::make_unique<app::Harness>(o);
    for (const auto& [k, v] : settings) h->set(k, v);
  }
  Game(const Game&) = delete;
  app::Harness& operator*() { return *h; }
  app::Harness* operator->() { return h.get(); }

  // Splash, then the menu's first entrance, finished.
  void to_menu() {
    h->wait(kSplashMs);
    ASSERT_EQ(scene(*h), "menu");
    h->wait(kEntranceMs);
  }
  // From the menu through its play button; the picker has risen and is ready.
  void to_picker() {
    to_menu();
    ASSERT_TRUE(h->tapObject("play_button"));
    h->wait(kLeaveMs);
    ASSERT_EQ(scene(*h), "picker");
    h->wait(kEntranceMs);
    ASSERT_EQ(flags(*h)["ready"], true);
  }
  void to_info() {
    to_menu();
    ASSERT_TRUE(h->tapObject("info_button"));
    h->wait(kLeaveMs);
    ASSERT_EQ(scene(*h), "share");
    h->wait(kEntranceMs);
  }
};

}  // namespace menus_test
