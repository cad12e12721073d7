// The in-process harness, the automation state and the script runner on a
// live engine (no game started unless a test asks for it).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/assets_check.h"
#include "app/harness.h"
#include "app/recorder.h"
#include "app/script.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/ui/screen.h"
#include "game/util/services.h"
#include "tests/temp_dir.h"

namespace {

app::RunOptions bare() {
  app::RunOptions o;
  o.startGame = false;
  o.assetsDir = QM_SOURCE_RES;
  return o;
}

struct SeenTouch {
  std::uint64_t step;
  qm::TouchPhase phase;
  double x, y;
  int id;
  bool operator==(const SeenTouch&) const = default;
};

// Records every touch that reaches the screen-wide listeners.
std::vector<SeenTouch>* listenTouches(app::Harness& h) {
  auto* seen = new std::vector<SeenTouch>();
  h.engine().input().addTouchListener([seen, &h](const qm::TouchEvent& e) {
    seen->push_back({h.engine().stepCount(), e.phase, e.x, e.y, e.id});
    return true;
  });
  return seen;
}

TEST(Harness, TimePassesOnlyThroughSteps) {
  app::Harness h(bare());
  EXPECT_EQ(h.engine().now(), 0);
  h.frames(3);
  EXPECT_EQ(h.engine().stepCount(), 3u);
  EXPECT_NEAR(h.engine().now(), 50, 1e-9);
  h.wait(1000);   // 60 more steps, not 61: the step landing on the target is the last
  EXPECT_EQ(h.engine().stepCount(), 63u);
  h.wait(0);
  h.wait(-5);
  EXPECT_EQ(h.engine().stepCount(), 63u);
  h.wait(1);      // any positive wait runs at least one step
  EXPECT_EQ(h.engine().stepCount(), 64u);
  h.state();
  h.touch(qm::TouchPhase::Began, 1, 1);
  h.key("back", qm::KeyPhase::Down);
  EXPECT_EQ(h.engine().stepCount(), 64u);
}

TEST(Harness, NoStepRunsAfterTheGameAskedToClose) {
  app::Harness h(bare());
  h.engine().input().addKeyListener([&](const qm::KeyEvent& k) {
    if (k.keyName == "back" && k.phase == qm::KeyPhase::Up) h.engine().platform().requestClose();
    return true;
  });
  h.frames(2);
  h.key("back", qm::KeyPhase::Up);
  EXPECT_FALSE(h.closeRequested());
  h.wait(1000);
  EXPECT_TRUE(h.closeRequested());
  EXPECT_EQ(h.engine().stepCount(), 3u);   // the step that delivered the key was the last
  h.frames(5);
  EXPECT_EQ(h.engine().stepCount(), 3u);

  std::ostringstream out, err;
  app::ScriptRunner r(h, out, err);
  app::Command c;
  std::string e;
  ASSERT_TRUE(app::parseCommand("frames 1", 1, c, e));
  EXPECT_TRUE(r.run(c));
  EXPECT_TRUE(r.finished()) << "the script ends with the application";
}

TEST(Harness, OwnsAFreshDataDirOnlyWhenNoneGiven) {
  std::string tmp;
  {
    app::Harness h(bare());
    tmp = h.dataDir();
    ASSERT_FALSE(tmp.empty());
    EXPECT_TRUE(std::filesystem::is_directory(tmp));
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    EXPECT_EQ(h.engine().files().documentsDir(), tmp);
    std::ofstream(tmp + "/settings.json") << "{}";
  }
  EXPECT_FALSE(std::filesystem::exists(tmp)) << "temporary data dir left behind";

  const qm_test::TempDir given("qm-harness-given");
  const std::string mine = (given / "data").string();
  {
    app::RunOptions o = bare();
    o.dataDir = mine;
    app::Harness h(o);
    EXPECT_EQ(h.dataDir(), mine);
    std::ofstream(mine + "/keep.txt") << "x";
  }
  EXPECT_TRUE(std::filesystem::exists(mine + "/keep.txt")) << "a given data dir must be kept";
  std::filesystem::remove_all(mine);
}

TEST(Harness, TapAndDragDeliverTheirTouches) {
  app::Harness h(bare());
  std::unique_ptr<std::vector<SeenTouch>> seen(listenTouches(h));
  auto* button = h.engine().stage().root().make<qm::Rect>(40, 20);
  button->name = "button";
  button->x = 100;
  button->y = 200;
  int taps = 0;
  button->onTap = [&](const qm::TapEvent&) { ++taps; return true; };

  ASSERT_TRUE(h.tapObject("button"));
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(h.tapObject("no_such_thing"));

  seen->clear();
  const std::uint64_t s0 = h.engine().stepCount();
  h.drag(10, 20, 70, 80, 100, 2);   // 100 ms: six moved events, one a step
  ASSERT_EQ(seen->size(), 8u);
  EXPECT_EQ(seen->front(), (SeenTouch{s0 + 1, qm::TouchPhase::Began, 10, 20, 2}));
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    const SeenTouch& t = (*seen)[i];
    EXPECT_EQ(t.phase, qm::TouchPhase::Moved);
    EXPECT_EQ(t.step, s0 + 1 + i);
    EXPECT_NEAR(t.x, 10 + 10 * i, 1e-9);
    EXPECT_NEAR(t.y, 20 + 10 * i, 1e-9);
  }
  EXPECT_EQ(seen->back(), (SeenTouch{s0 + 8, qm::TouchPhase::Ended, 70, 80, 2}));
  EXPECT_EQ(h.engine().stepCount(), s0 + 8);

  seen->clear();
  h.drag(0, 0, 5, 5, 0);   // a zero-length drag still moves once
  ASSERT_EQ(seen->size(), 3u);
  EXPECT_EQ((*seen)[1].phase, qm::TouchPhase::Moved);
}

// A game screen that reports flags and counts, for the state.
struct FlagScene : game::Screen {
  nlohmann::json flags() const override { return {{"dead", false}, {"ready", true}}; }
  nlohmann::json counts() const override { return {{"coins", 3}, {"keys", 1}}; }
};

TEST(HarnessState, ReportsSceneContentVarsAndNamedObjects) {
  app::RunOptions o = bare();
  o.pixelW = 1080;
  o.pixelH = 2160;
  o.epoch = 1234;
  app::Harness h(o);
  qm::Engine& e = h.engine();
  e.scenes().registerScene("play", [] { return std::make_unique<FlagScene>(); });
  game::add_state_sections(e);
  e.scenes().setVar("from_game", true);
  h.gotoScene("play");
  h.frames(1);
  ASSERT_EQ(e.scenes().currentName(), "play");

  qm::Group* view = &e.scenes().current()->view();
  auto* g = view->make<qm::Group>();
  g->name = "panel";
  g->x = 50;
  g->y = 60;
  g->xScale = 2;
  auto* child = g->make<qm::Rect>(10, 10);
  child->name = "child";
  child->x = 5;
  child->y = 5;
  child->alpha = 0.25;
  auto* hidden = view->make<qm::Circle>(4);
  hidden->name = "hidden";
  hidden->isVisible = false;
  view->make<qm::Rect>(1, 1);   // unnamed: not reported
  auto* top = e.stage().root().make<qm::Rect>(20, 10);
  top->name = "hud_bar";
  top->anchorX = 0;
  top->anchorY = 0;
  top->rotation = -0.0;

  nlohmann::json s = h.state();
  EXPECT_NEAR(s["t"].get<double>(), 16.667, 1e-9);
  EXPECT_EQ(s["clock"], 1234);
  EXPECT_EQ(s["scene"], "play");
  EXPECT_EQ(s["content"], (nlohmann::json{{"W", 320.0}, {"H", 640.0}, {"xMin", 0.0},
                                          {"yMin", 0.0}, {"xMax", 320.0}, {"yMax", 640.0}}));
  EXPECT_EQ(s["settings"], nlohmann::json::object());   // a fresh data directory: an empty store
  EXPECT_EQ(s["vars"], (nlohmann::json{{"from_game", true}}));
  EXPECT_EQ(s["flags"], (nlohmann::json{{"dead", false}, {"ready", true}}));
  EXPECT_EQ(s["counts"], (nlohmann::json{{"coins", 3}, {"keys", 1}}));

  const auto& objs = s["objects"];
  ASSERT_EQ(objs.size(), 4u) << objs.dump();
  const auto& c = objs["child"];
  EXPECT_EQ(c["x"], 5.0);   // own properties, in the parent's coordinates
  EXPECT_EQ(c["alpha"], 0.25);
  EXPECT_EQ(c["visible"], true);
  EXPECT_TRUE(c["entry"].is_null() && c["playing"].is_null() && c["text"].is_null());
  EXPECT_TRUE(c["body"].is_null());
  // Bounds after the panel's offset and doubled width.
  EXPECT_EQ(c["bounds"], (nlohmann::json{50.0, 60.0, 70.0, 70.0}));
  EXPECT_EQ(objs["panel"]["bounds"], (nlohmann::json{50.0, 60.0, 70.0, 70.0}));
  EXPECT_EQ(objs["hidden"]["visible"], false);
  EXPECT_EQ(objs["hud_bar"]["bounds"], (nlohmann::json{0.0, 0.0, 20.0, 10.0}));
  EXPECT_EQ(objs["hud_bar"]["rotation"].dump(), "0.0");   // never "-0.0"
  EXPECT_EQ(h.objectState("child"), c);
  EXPECT_TRUE(h.objectState("nobody").is_null());
}

// The script's `state` line is written straight from the objects; it must be
// the very bytes of the state's own dump(), on real screens and for the
// values a writer gets wrong: duplicate names, escapes and UTF-8 in texts,
// sprites, bodies, whole and huge numbers, and logged events.
TEST(HarnessState, TheStateLineIsTheStatesDump) {
  app::RunOptions o;
  o.assetsDir = QM_SOURCE_RES;
  app::Harness h(o);
  auto same = [&h](const char* where) {
    SCOPED_TRACE(where);
    h.state();   // the events so far taken: both forms below see the same one line
    const std::string line = std::string("a line with \"quotes\" and \u00e9 in ") + where;
    qm::log("test", line);
    const std::string text = h.stateText();
    qm::log("test", line);
    EXPECT_EQ(text, h.state().dump());
  };
  h.wait(3500);
  same("the menu");
  h.set("on_deck", 2);
  h.gotoScene("bridge");
  h.wait(400);
  h.drag(60, 400, 160, 400, 500);
  qm::Group& root = h.engine().stage().root();
  auto* odd = root.make<qm::Text>("tab\there \"q\" \\ \u00e9\u00e8 \x01 line\nnext", qm::Text::systemFont(), 12);
  odd->name = "gfx_player_run";   // a second object of a name already shown: the first is reported
  auto* big = root.make<qm::Rect>(10, 10);
  big->name = "weird \"name\"";
  big->x = 1e21;
  big->y = -123456.0;
  big->rotation = 1e-7;
  same("the bridge, level 2");
  h.gotoScene("cave");
  h.wait(1500);
  same("the cave");
}

TEST(HarnessState, EventsAreThoseSinceThePreviousState) {
  app::Harness h(bare());
  qm::setConsoleEcho(false);
  // The engine alone reports its console and nothing of the game.
  nlohmann::json s = h.state();
  EXPECT_EQ(s["events"], (nlohmann::json{{"console", nlohmann::json::array()}})) << s["events"].dump();
  for (const char* part : {"settings", "flags", "counts"}) EXPECT_FALSE(s.contains(part)) << part;

  game::add_state_sections(h.engine());
  qm::print("first line");
  qm::recordEvent(event_list::kSounds, "coin");
  ANAL::log("menu", "tap", "play");
  s = h.state();
  EXPECT_EQ(s["events"]["console"], (nlohmann::json{"first line"}));
  EXPECT_EQ(s["events"]["sounds"], (nlohmann::json{"coin"}));
  EXPECT_EQ(s["events"]["analytics"], (nlohmann::json::array({{"menu", "tap", "play"}})));
  EXPECT_EQ(s["events"]["badges"], nlohmann::json::array());
  s = h.state();
  EXPECT_EQ(s["events"]["console"], nlohmann::json::array());
  EXPECT_EQ(s["events"]["sounds"], nlohmann::json::array());
  qm::setConsoleEcho(true);
}

std::string runLines(const std::vector<std::string>& lines, int& rc, std::string& err) {
  app::Harness h(bare());
  h.engine().scenes().registerScene("play", [] { return std::make_unique<FlagScene>(); });
  game::add_state_sections(h.engine());
  std::ostringstream out, errs;
  rc = app::runScriptLines(h, lines, out, errs);
  err = errs.str();
  return out.str();
}

TEST(ScriptRunner, SameScriptSameOutput) {
  const std::vector<std::string> lines = {"state", "goto play crossFade 200", "wait 100", "state",
                                          "tap 10 10", "drag 0 0 50 50 80", "wait 300", "state"};
  int rc1 = -1, rc2 = -1;
  std::string e1, e2;
  const std::string a = runLines(lines, rc1, e1), b = runLines(lines, rc2, e2);
  EXPECT_EQ(rc1, 0) << e1;
  EXPECT_EQ(rc2, 0) << e2;
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 3);
  EXPECT_EQ(a, b);
}

TEST(ScriptRunner, RunTimeFailuresStopWithOneLine) {
  const struct {
    std::vector<std::string> lines;
    int states;          // state lines printed before the stop
    const char* mention;
  } cases[] = {
      {{"state", "goto nowhere", "state"}, 1, "script line 2: goto: no scene called \"nowhere\""},
      {{"set muted true"}, 0, "script line 1: set: the game has no settings store"},
      {{"frames 1", "state", "screenshot /nonexistent-dir/x.png", "state"}, 1, "script line 3: screenshot"},
      {{"state", "quit", "state"}, 1, ""},   // quit is a clean end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[1 % c.lines.size()]);
    int rc = -1;
    std::string err;
    const std::string out = runLines(c.lines, rc, err);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.states);
    if (*c.mention) {
      EXPECT_EQ(rc, 2);
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_NE(err.find(c.mention), std::string::npos) << err;
    } else {
      EXPECT_EQ(rc, 0) << err;
    }
  }
}

TEST(ScriptRunner, StreamAnswersEachStateAsItArrives) {
  app::Harness h(bare());
  std::istringstream in("frames 2\nstate\nbad line here\nstate\n");
  std::ostringstream out, err;
  EXPECT_EQ(app::runScriptStream(h, in, out, err), 2);
  const std::string printed = out.str();
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
  EXPECT_NE(err.str().find("script line 3"), std::string::npos) << err.str();
}

TEST(Recorder, ReplayDeliversTheSameTouchesAtTheSameSteps) {
  const qm_test::TempDir tmp("qm-recorded");
  const std::string path = (tmp / "session.qms").string();
  std::vector<SeenTouch> live;
  {
    // A "live" session: input queued between steps, as the window loop does.
    app::Harness h(bare());
    std::unique_ptr<std::vector<SeenTouch>> seen(listenTouches(h));
    app::Recorder rec;
    ASSERT_TRUE(rec.open(path, 540, 960, 1700000000, 1));
    auto queue = [&](qm::TouchPhase p, double x, double y, int id) {
      h.touch(p, x, y, id);
      rec.touch(h.engine().stepCount(), p, x, y, id);
    };
    h.frames(5);
    queue(qm::TouchPhase::Began, 100.0 / 3.0, 200.125, 0);
    h.frames(1);
    queue(qm::TouchPhase::Moved, 101.7, 199.9, 0);
    queue(qm::TouchPhase::Moved, 102.2, 199.5, 0);   // two in one step
    h.frames(9);
    queue(qm::TouchPhase::Began, 5, 6, 1);
    queue(qm::TouchPhase::Ended, 103, 198, 0);
    h.frames(2);
    queue(qm::TouchPhase::Cancelled, 5, 6, 1);
    h.frames(3);
    rec.close(h.engine().stepCount());
    live = *seen;
  }
  ASSERT_EQ(live.size(), 6u);

  std::vector<std::string> lines;
  {
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  std::filesystem::remove(path);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "state");

  app::Harness h(bare());
  std::unique_ptr<std::vector<SeenTouch>> seen(listenTouches(h));
  std::ostringstream out, err;
  ASSERT_EQ(app::runScriptLines(h, lines, out, err), 0) << err.str();
  EXPECT_EQ(*seen, live);
  EXPECT_EQ(h.engine().stepCount(), 20u);
}

}  // namespace

// Start-up refuses a resource directory that lacks any file the game loads
// by name, with one line naming it; the real one passes.
TEST(Harness, StartUpNamesAMissingEssentialAsset) {
  namespace fs = std::filesystem;
  EXPECT_EQ(app::checkEssentialAssets(QM_SOURCE_RES), "");
  // Every sound and sheet image the asset pipeline makes is on the list.
  for (const char* folder : {"sfx", "sprites"})
    for (const auto& f : fs::directory_iterator(fs::path(QM_SOURCE_RES) / folder)) {
      const std::string rel = std::string(folder) + "/" + f.path().filename().string();
      const auto& names = app::essentialAssets();
      EXPECT_NE(std::find(names.begin(), names.end(), rel), names.end()) << rel << " is not checked";
    }
  const qm_test::TempDir tmp("qm-partial-res");
  const fs::path dir = tmp / "res";
  for (const char* gone : {"gfx/coin.png", "sprites/main_char_run.png", "sfx/theme.mp3",
                           "sfx/harp.mp3", "inner-sanctum.regular.ttf", "share_img.png"}) {
    SCOPED_TRACE(gone);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The real assets, linked file by file, less one.
    for (const auto& f : fs::recursive_directory_iterator(QM_SOURCE_RES)) {
      const fs::path rel = fs::relative(f.path(), QM_SOURCE_RES);
      if (f.is_directory()) fs::create_directories(dir / rel);
      else if (rel != gone) fs::create_symlink(f.path(), dir / rel);
    }
    app::RunOptions o;
    o.assetsDir = dir.string();
    try {
      app::Harness h(o);
      ADD_FAILURE() << "started without " << gone;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("missing asset ") + gone + " (in " + dir.string() + ")");
    }
  }
  fs::remove_all(dir);
}

// Each file is opened once for all of its checks, yet the problems that need
// no look inside a file still come first: a damaged file early in the list
// and a missing, empty or unreadable one after it name the later one; alone,
// the damaged one is named.
TEST(Harness, StartUpNamesAMissingAssetBeforeADamagedOne) {
  namespace fs = std::filesystem;
  const qm_test::TempDir tmp("qm-order-res");
  const fs::path dir = tmp / "res";
  const std::string damaged = "gfx/coin.png";   // a picture: before every sound on the list
  struct Case {
    const char* later;       // the second file, after `damaged` on the list
    const char* how;         // "gone", "empty", "dir"
    std::string want;        // the start of the one line
  };
  const Case cases[] = {
      {"sfx/harp.mp3", "gone", "missing asset sfx/harp.mp3 ("},
      {"inner-sanctum.regular.ttf", "empty", "empty asset inner-sanctum.regular.ttf ("},
      {"sfx/theme.mp3", "dir", "asset is not a file: sfx/theme.mp3 ("},
      {nullptr, "", "damaged asset gfx/coin.png ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.later ? c.later : "the damaged one alone");
    fs::remove_all(dir);
    for (const auto& f : fs::recursive_directory_iterator(QM_SOURCE_RES)) {
      const fs::path rel = fs::relative(f.path(), QM_SOURCE_RES);
      if (f.is_directory()) fs::create_directories(dir / rel);
      else if (rel != damaged && (!c.later || rel != c.later)) fs::create_symlink(f.path(), dir / rel);
    }
    std::ofstream(dir / damaged, std::ios::binary) << "not a picture at all";
    if (c.later && std::string(c.how) == "empty") std::ofstream(dir / c.later).close();
    if (c.later && std::string(c.how) == "dir") fs::create_directories(dir / c.later);
    const std::string why = app::checkEssentialAssets(dir.string());
    EXPECT_EQ(why.rfind(c.want, 0), 0u) << why;
  }
}
