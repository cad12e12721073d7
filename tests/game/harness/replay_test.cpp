// A recorded session replays headless to the very state the session ended
// in: the player's mouse input goes through the window's input mapper and
// the recorder over the real game, from a settings file of its own, and the
// recording then runs as an ordinary script in a fresh data directory.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/harness.h"
#include "app/input_map.h"
#include "app/recorder.h"
#include "app/script.h"
#include "game/util/settings_mgr.h"
#include "engine/engine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPixelW = 540, kPixelH = 960;
constexpr std::int64_t kEpoch = 1800000007;
constexpr std::uint64_t kSeed = 7;

// The player: mouse presses at content positions, as the window sees them.
struct Player {
  app::Harness& h;
  app::InputMapper& m;
  void mouse(Uint32 type, double cx, double cy) {
    const qm::ContentArea& c = h.engine().content();
    SDL_Event e{};
    e.type = type;
    const int px = static_cast<int>(cx * c.scale + c.offsetX);
    const int py = static_cast<int>(cy * c.scale + c.offsetY);
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = px;
      e.motion.y = py;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = px;
      e.button.y = py;
    }
    m.handle(e);
  }
  void tapObject(const std::string& name) {
    const nlohmann::json o = h.objectState(name);
    ASSERT_FALSE(o.is_null()) << name;
    const auto& b = o["bounds"];
    const double x = (b[0].get<double>() + b[2].get<double>()) / 2;
    const double y = (b[1].get<double>() + b[3].get<double>()) / 2;
    mouse(SDL_MOUSEBUTTONDOWN, x, y);
    h.frames(3);
    mouse(SDL_MOUSEBUTTONUP, x, y);
  }
};

// The process's own heap figure is no part of the game's state.
nlohmann::json withoutHeapFigure(nlohmann::json s) {
  for (auto& line : s["events"]["console"])
    if (line.get<std::string>().rfind("System Memory Used:", 0) == 0) line = "System Memory Used:";
  return s;
}

TEST(Replay, ARecordedSessionReplaysToTheSameState) {
  const fs::path dir = fs::temp_directory_path() / ("qm-replay-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "live");
  // The session starts from progress of its own; the replay has none on disk.
  std::ofstream(dir / "live" / "settings.json")
      << R"({"muted": true, "level": 3, "on_deck": 2, "total": 77, "deaths": 4})";
  const std::string rec = (dir / "rec.qms").string();

  nlohmann::json live;
  {
    app::RunOptions o;
    o.pixelW = kPixelW;
    o.pixelH = kPixelH;
    o.epoch = kEpoch;
    o.seed = kSeed;
    o.dataDir = (dir / "live").string();
    app::Harness h(o);
    app::Recorder r;
    ASSERT_TRUE(r.open(rec, kPixelW, kPixelH, kEpoch, kSeed));
    r.settings(settings_mgr::table());
    app::InputMapper m(h.engine(), &r);
    m.setWindowSize(kPixelW, kPixelH);
    Player p{h, m};

    h.wait(3900);   // the splash, then the menu's panel in
    ASSERT_EQ(h.engine().scenes().currentName(), "menu");
    p.tapObject("play_button");
    h.wait(1400);
    ASSERT_EQ(h.engine().scenes().currentName(), "picker");
    p.tapObject("stage_button_3");
    h.wait(2600);
    ASSERT_EQ(h.engine().scenes().currentName(), "bridge");
    // Drag the hero out of the entry door along the walkway, unevenly.
    const nlohmann::json hero = h.objectState("gfx_player_run");
    ASSERT_FALSE(hero.is_null());
    double x = (hero["bounds"][0].get<double>() + hero["bounds"][2].get<double>()) / 2;
    const double y = (hero["bounds"][1].get<double>() + hero["bounds"][3].get<double>()) / 2;
    p.mouse(SDL_MOUSEBUTTONDOWN, x, y);
    for (int i = 0; i < 40; ++i) {
      h.frames(1 + i % 3);
      x += 1.5 + (i % 4);
      p.mouse(SDL_MOUSEMOTION, x, y + (i % 5) - 2);
    }
    h.frames(2);
    p.mouse(SDL_MOUSEBUTTONUP, x, y);
    h.wait(2500);
    live = h.state();
    r.close(h.engine().stepCount(), &live);
  }
  ASSERT_EQ(live["scene"], "bridge");
  EXPECT_EQ(live["settings"]["total"], 77);

  std::vector<std::string> lines;
  std::string liveLine;
  {
    std::ifstream in(rec);
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("# live state: ", 0) == 0) liveLine = l.substr(14);
      lines.push_back(l);
    }
  }
  ASSERT_FALSE(liveLine.empty());
  EXPECT_TRUE(nlohmann::json::parse(liveLine) == live);

  app::RunOptions o;
  o.pixelW = kPixelW;
  o.pixelH = kPixelH;
  o.epoch = kEpoch;
  o.seed = kSeed;
  app::Harness h(o);   // a fresh data directory
  std::ostringstream out, err;
  ASSERT_EQ(app::runScriptLines(h, lines, out, err), 0) << err.str();
  const std::string printed = out.str();
  ASSERT_FALSE(printed.empty());
  const nlohmann::json replayed = withoutHeapFigure(nlohmann::json::parse(printed));
  live = withoutHeapFigure(live);
  EXPECT_TRUE(replayed == live) << "replay differs: " << nlohmann::json::diff(live, replayed).dump();
  fs::remove_all(dir);
}

}  // namespace
