/*
 * Plays the game without a person: it reads the screen as JSON, chooses a goal, and sends touches
 * frame by frame through a Harness. Impl::run looks at the scene name and hands play screens to
 * playScreen, where decide picks the next stretch of finger movement. decide draws up finger
 * paths, search plays them in forked copies of the process, and the start of the best one is then
 * played for real. The state in s is replaced on each step, so anything read from it must be used
 * before the next one. Results gather in a Report, which runHeadless prints as a table and can
 * write out as JSON.
 */
#include "app/autopilot/autopilot.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <random>
#include <ostream>
#include <sstream>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game/ui/screen.h"

namespace app::autopilot {

using nlohmann::json;
using qm::TouchPhase;

namespace {

// ---- reading the screen -----------------------------------------------------

const json kNull;

// The result refers into s, or to a shared null when the object is absent, so callers can test it
// without a check first. It stops being valid once s is read again.
const json& obj(const json& s, const char* name) {
  auto o = s.find("objects");
  if (o == s.end()) return kNull;
  auto it = o->find(name);
  return it == o->end() ? kNull : *it;
}

// Null, a missing key and a value that is not a number give dflt, so the result of obj() can be
// passed in unchecked.
double num(const json& j, const char* key, double dflt = 0) {
  if (!j.is_object()) return dflt;
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : dflt;
}

// A missing flag reads as false, just like one that is off.
bool flag(const json& s, const char* name) {
  auto f = s.find("flags");
  if (f == s.end() || !f->is_object()) return false;
  auto it = f->find(name);
  return it != f->end() && it->is_boolean() && it->get<bool>();
}

// value() throws on JSON that is not an object, so a state must have been read first; an object
// without a scene gives "".
std::string sceneOf(const json& s) { return s.value("scene", std::string()); }

// Shown on screen: visible and not transparent.
bool shown(const json& o) {
  // The is_object test must come first, because value() throws on the null that obj() returns for
  // a missing object.
  return o.is_object() && o.value("visible", false) && num(o, "alpha") > 0.01;
}

// Gives 0 for a missing object or entry, so the comparisons with 1 and 2 elsewhere simply fail.
int entryOf(const json& o) {
  auto it = o.find("entry");
  return it != o.end() && it->is_number() ? it->get<int>() : 0;
}

bool hasBody(const json& o) {
  auto it = o.find("body");
  return it != o.end() && it->is_string();
}

// Two corners, with x1 <= x2 and y1 <= y2 expected by boxGap.
struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Without a four-number bounds array the result is the empty box at the origin, not an error.
Box boundsOf(const json& o) {
  Box b;
  auto it = o.find("bounds");
  if (it != o.end() && it->is_array() && it->size() == 4)
    b = {(*it)[0].get<double>(), (*it)[1].get<double>(), (*it)[2].get<double>(), (*it)[3].get<double>()};
  return b;
}

// The gap on each axis is 0 where the boxes overlap. With x ranges 0..10 and 13..20 and y ranges
// 0..10 and 14..20, dx is 3, dy is 4 and the result is 5.
double boxGap(const Box& a, const Box& b) {
  const double dx = std::max({0.0, a.x1 - b.x2, b.x1 - a.x2});
  const double dy = std::max({0.0, a.y1 - b.y2, b.y1 - a.y2});
  return std::hypot(dx, dy);
}

// Adds up the counts whatever their names, so a pickup of one kind or another shows as a larger
// sum. goalMet relies on this.
int carriedSum(const json& s) {
  int n = 0;
  if (auto c = s.find("counts"); c != s.end() && c->is_object())
    for (auto& [k, v] : c->items())
      if (v.is_number()) n += v.get<int>();
  return n;
}

int setting(const json& s, const char* key, int dflt) {
  auto st = s.find("settings");
  if (st == s.end() || !st->is_object()) return dflt;
  auto it = st->find(key);
  return it != st->end() && it->is_number() ? it->get<int>() : dflt;
}

// The last whole number in a text ("carrying  +  5" -> 5), or -1.
int trailingNumber(const json& o) {
  // Works back from the end: drops trailing spaces, then takes the run of digits before them. "5
  // left" gives -1 because it ends in a letter, and a minus sign is not part of the number. stoi
  // throws if the digits do not fit an int.
  auto it = o.find("text");
  if (it == o.end() || !it->is_string()) return -1;
  const std::string t = *it;
  std::size_t e = t.size();
  while (e > 0 && std::isspace(static_cast<unsigned char>(t[e - 1]))) --e;
  std::size_t b = e;
  while (b > 0 && std::isdigit(static_cast<unsigned char>(t[b - 1]))) --b;
  if (b == e) return -1;
  return std::stoi(t.substr(b, e - b));
}

// Seven levels to a world, both counted from 1: level 7 is world 1 stage 7, level 8 is world 2
// stage 1.
int worldOf(int level) { return (level - 1) / 7 + 1; }
int stageOf(int level) { return level - 7 * (worldOf(level) - 1); }

// ---- what to do next on a play screen ---------------------------------------

enum class GoalKind { Pickup, Exit, Chest, Survive };

// x and y are where the finger should end up; kind decides how goalMet judges success. The default
// goal is merely to stay alive.
struct Goal {
  GoalKind kind = GoalKind::Survive;
  double x = 0, y = 0;
  std::string what;
};

// Has the goal been met in state s? (sum0: carried items when planning began)
bool goalMet(const Goal& g, const json& s, int sum0, int frame) {
  // Pickup is judged by the growing sum, not by which item was taken, so another item picked up on
  // the way also counts. Exit and Chest also count as met once the scene has changed, since the
  // objects they look for may be gone by then.
  switch (g.kind) {
    case GoalKind::Pickup: return carriedSum(s) > sum0;
    case GoalKind::Exit: return flag(s, "finished") || (sceneOf(s) != "bridge" && sceneOf(s) != "cave");
    case GoalKind::Chest: return entryOf(obj(s, "gfx_chest")) == 2 || sceneOf(s) != "bridge";
    case GoalKind::Survive: return frame >= 45;
  }
  return false;
}

// A finger path: one content point per frame, open loop.
struct Plan {
  std::vector<std::pair<double, double>> path;
  // Leaves out the slack frames at the end, so plans can be sorted by how long they really take.
  double nominal = 0;   // frames the plan expects to need
  std::string name;
};

struct Waypoint {
  double x, y;
  // Frames to rest here, beyond the one that arrives.
  int hold;
};

// Moves the finger from (fx, fy) through the waypoints at `speed` units a
// frame, holding at each, and on to the goal, then stays there for `slack`
// more frames.
Plan makePlan(double fx, double fy, const std::vector<Waypoint>& wps, double speed, int slack,
              std::string name) {
  Plan p;
  p.name = std::move(name);
  double x = fx, y = fy;
  for (const Waypoint& w : wps) {
    // The guard bounds the path if a waypoint is never reached, for example with a speed of 0.
    for (int guard = 0; guard < 2000; ++guard) {
      const double dx = w.x - x, dy = w.y - y, d = std::hypot(dx, dy);
      // The last stretch is cut short so the finger lands exactly on the point; from 0 to 20 at
      // speed 6 the points are 6, 12, 18, 20. It also keeps d above 0 for the division below.
      if (d <= speed) {
        x = w.x;
        y = w.y;
        p.path.emplace_back(x, y);
        break;
      }
      x += dx / d * speed;
      y += dy / d * speed;
      p.path.emplace_back(x, y);
    }
    for (int i = 0; i < w.hold; ++i) p.path.emplace_back(x, y);
  }
  // Must be taken before the slack is added.
  p.nominal = static_cast<double>(p.path.size());
  for (int i = 0; i < slack; ++i) p.path.emplace_back(x, y);
  return p;
}

// What one try of a plan on a copy of the game showed.
struct Outcome {
  // An Outcome crosses a pipe as raw bytes in search, so it has to stay trivially copyable: no
  // strings, containers or pointers.
  int reached = -1;    // frame the goal was met, or -1
  int died = -1;       // frame the hero was seen dead, or -1
  int frames = 0;      // frames played
  double progress = 0; // minus the distance left to the goal at the end
  // A fixed array rather than a string, so that the text itself travels through the pipe.
  char killer[24] = {}; // what got the hero, when it died
  // Ranking: safe arrival; still alive; arrival then death (a death loses
  // everything carried, so it is worse than not having arrived yet); dead.
  int rank() const {
    // 3 is the only rank decide accepts without exploring further.
    if (reached >= 0) return died < 0 ? 3 : 1;
    return died < 0 ? 2 : 0;
  }
  // Within one rank the sooner arrival, the shorter distance left or the later death wins. Equal
  // outcomes are not better, so search keeps the plan it saw first.
  bool betterThan(const Outcome& o) const {
    if (rank() != o.rank()) return rank() > o.rank();
    switch (rank()) {
      case 3:
      case 1: return reached < o.reached;
      case 2: return progress > o.progress;
      default: return died > o.died;
    }
  }
};

// Counts the CPUs this process may run on, not those of the machine, and keeps the answer within 1
// to 4. If the call fails it is 1.
int usableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int n = 1;
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
  return std::clamp(n, 1, 4);
}

}  // namespace

// ---- the player -------------------------------------------------------------

struct Pilot::Impl {
  // The harness, options and callbacks are held by reference and must outlive this object.
  Harness& h;
  const Options& o;
  std::function<void(const InputEvent&)>& onInput;
  std::function<void(std::uint64_t)>& onStep;
  Report rep;
  json s;                       // the state read after the last step
  // Whether the game has a touch in progress from us. fx and fy are its last position, where the
  // next plan starts.
  bool fingerDown = false;
  double fx = 0, fy = 0;
  int jobs = 1;
  int level = 0;                // the level being played, 0 before the first bridge
  // Points into rep.levels, so it must be set again after a level is added; null between levels.
  LevelResult* cur = nullptr;
  // Game time in milliseconds, like the state's "t".
  double levelStart = 0;
  std::string lastKiller;       // from the console line of a cave death
  std::string tallyScene;       // the exit tally already read on this screen
  int screenTries = 0;
  bool verbose = false;
  // Starting values only; read() takes the real content size from the state.
  double W = 320, H = 480;

  Impl(Harness& hh, const Options& oo, std::function<void(const InputEvent&)>& cb,
       std::function<void(std::uint64_t)>& stepCb)
      : h(hh), o(oo), onInput(cb), onStep(stepCb) {
    jobs = o.jobs > 0 ? o.jobs : usableCpus();
    verbose = o.verbose;
  }

  std::ostream* trace() { return o.trace; }

  // Replaces s as a whole, so references got earlier from obj() must not be used after it.
  void read() {
    s = h.state();
    if (auto c = s.find("content"); c != s.end()) {
      W = num(*c, "W", W);
      H = num(*c, "H", H);
    }
    // A missing console list becomes a null here, and looping over null does nothing.
    if (auto ev = s.find("events"); ev != s.end())
      for (const auto& line : (*ev)["console"]) {
        if (!line.is_string()) continue;
        const std::string l = line;
        const std::string head = "the ", tail = " just got you";
        // The length test makes sure there is a name between the two parts: "the oinker just got
        // you" leaves "oinker".
        if (l.size() > head.size() + tail.size() && l.rfind(head, 0) == 0 &&
            l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
          lastKiller = l.substr(head.size(), l.size() - head.size() - tail.size());
      }
  }

  // Touches of the real run go through here so onInput hears of them, stamped with the step count
  // before the frame that follows. rollout calls h.touch directly, so tried paths are not
  // reported.
  void send(TouchPhase p, double x, double y) {
    if (onInput) onInput({h.engine().stepCount(), static_cast<int>(p), x, y});
    h.touch(p, x, y, 0);
  }
  // The one place where the real game moves on: one frame, the callback, then a fresh state.
  // Callers may rely on s matching the game afterwards.
  void step() {
    h.frames(1);
    if (onStep) onStep(h.engine().stepCount());
    read();
  }
  // Press and release fall in separate frames, so a tap costs two frames.
  void tap(double x, double y) {
    send(TouchPhase::Began, x, y);
    step();
    send(TouchPhase::Ended, x, y);
    step();
  }
  // Taps the middle of the object's bounds. A missing object returns false without playing a
  // frame, so callers that loop have to step by themselves.
  bool tapObject(const char* name) {
    const json& b = obj(s, name);
    if (!b.is_object()) return false;
    // Copied out before tap(), which steps and so replaces the state that b refers into.
    const Box bx = boundsOf(b);
    tap((bx.x1 + bx.x2) / 2, (bx.y1 + bx.y2) / 2);
    return true;
  }
  // Does nothing when no touch is down, so it can be called on the way out of a screen without
  // checking. The game acts on it in the next frame.
  void lift() {
    if (!fingerDown) return;
    send(TouchPhase::Ended, fx, fy);
    fingerDown = false;
  }
  void waitFrames(int n) {
    for (int i = 0; i < n; ++i) step();
  }

  // ---- the run ----

  Report run() {
    // The console lines read() needs still come from the state's events.
    qm::setConsoleEcho(false);
    // Progress as if the levels before were done (the demo window sets the
    // same before its first step).
    if (o.first > 1) h.set("level", o.first);
    read();
    const double startT = num(s, "t");
    // A generous cap of game time: 20 minutes a level.
    const double capMs = (o.last - o.first + 1) * 20.0 * 60 * 1000;
    while (rep.failure.empty() && !rep.finished) {
      // Checked between turns of this loop only; a play screen runs to its end first. Levels 1 to
      // 3 allow 3 x 1,200,000 ms.
      if (num(s, "t") - startT > capMs) {
        rep.failure = "ran out of game time";
        break;
      }
      if (h.closeRequested()) {
        rep.failure = "the game closed";
        break;
      }
      const std::string scene = sceneOf(s);
      if (scene == "menu") {
        // Waits for the button to be armed and visible, and taps it just once; until then the menu
        // is stepped through.
        if (flag(s, "armed") && !flag(s, "play_tapped") && shown(obj(s, "play_button"))) {
          tapObject("play_button");
          waitFrames(10);
        } else {
          step();
        }
      } else if (scene == "picker") {
        pick();
      } else if (scene == "bridge") {
        playScreen(true);
      } else if (scene == "cave") {
        playScreen(false);
      } else if (scene == "hooray") {
        // This runs on each frame of the screen, which is harmless because closeLevel does nothing
        // once cur is null.
        closeLevel();
        if (level >= o.last) {
          // The completion screen stores level and on_deck once it has come in.
          waitFrames(90);
          rep.finished = true;
        } else {
          step();
        }
      } else {
        // Scenes not named above need no touch here; frames pass until a known one comes.
        step();
      }
    }
    // No step follows, so the end scene and final state below are those of the last frame played.
    lift();
    rep.endScene = sceneOf(s);
    rep.finalState = s;
    rep.gameSeconds = (num(s, "t") - startT) / 1000.0;
    return rep;
  }

  // The picker: page to the next level's world and tap its stage.
  void pick() {
    // Being back at the picker ends the level in progress, so its time is fixed here, before the
    // next one is chosen.
    closeLevel();
    // Follows our own count rather than the state's, so a level is not picked twice.
    const int next = level == 0 ? o.first : level + 1;
    if (next > o.last) {
      rep.finished = true;
      return;
    }
    if (!flag(s, "armed")) {
      step();
      return;
    }
    int page = 1;
    if (auto f = s.find("flags"); f != s.end() && (*f)["page"].is_number()) page = (*f)["page"];
    // One page is turned per call, and run() calls again while the picker is up: from page 1 to
    // world 3 takes two arrows, then the stage button.
    const int w = worldOf(next);
    if (page < w)
      tapObject("next_arrow");
    else if (page > w)
      tapObject("previous_arrow");
    else
      tapObject(("stage_button_" + std::to_string(stageOf(next))).c_str());
    waitFrames(20);
  }

  // The order matters: the old level is closed while cur still points at it, and cur is taken
  // again after push_back, which may move the vector's contents.
  void openLevel(int lv) {
    closeLevel();
    level = lv;
    rep.levels.push_back({});
    cur = &rep.levels.back();
    cur->level = lv;
    levelStart = num(s, "t");
  }
  // May be called again at no cost; only the first call after openLevel sets the time.
  void closeLevel() {
    if (!cur) return;
    cur->seconds = (num(s, "t") - levelStart) / 1000.0;
    cur = nullptr;
  }

  // ---- a play screen ----

  void playScreen(bool bridge) {
    // The level number comes from the settings, and is compared with our own to tell a new bridge
    // from a known one.
    const int lv = setting(s, "on_deck", 1);
    if (bridge && (level != lv || !cur)) {
      // A bridge beyond the last level means the run is done. One for a level already closed, say
      // level 3 again after finishing 3, is a failure, since going on would loop.
      if (lv > o.last || (level > 0 && lv <= level && !cur)) {
        closeLevel();
        rep.finished = lv > o.last;
        if (!rep.finished) rep.failure = "the bridge of level " + std::to_string(lv) + " came back";
        return;
      }
      openLevel(lv);
    }
    // A cave belongs to the level its bridge opened, so it cannot be recorded without one.
    if (!cur) {
      rep.failure = "a play screen outside a level";
      return;
    }
    const std::string scene = bridge ? "bridge" : "cave";
    screenTries = 1;
    (bridge ? cur->bridgeTries : cur->caveTries) = 1;
    tallyScene.clear();
    fingerDown = false;
    // Counts touches on the hero at the door that did not take.
    int stuck = 0;
    while (rep.failure.empty() && sceneOf(s) == scene) {
      // An opened chest ends the screen just as the finished flag does, so both are handled before
      // death and movement.
      if (flag(s, "finished") || entryOf(obj(s, "gfx_chest")) == 2) {
        // A chest screen sets no finished flag and shows no tally, so the items are taken from the
        // counts here. The test of cur->finished makes this happen once, though the loop comes by
        // on each frame.
        if (bridge && !flag(s, "finished") && !cur->finished) {   // the chest ends stage 7
          cur->items = carriedSum(s);
          cur->finished = true;
        }
        lift();
        // Called frame after frame, as it records nothing until the numbers are fully shown.
        readTally(scene);
        step();
        continue;
      }
      if (flag(s, "dead")) {
        onDeath(bridge);
        // The count starts at 1, so with a limit of 3 the third death fails the run.
        if (++screenTries > o.maxTriesPerScreen) {
          rep.failure = "level " + std::to_string(level) + ": the " + scene + " took more than " +
                        std::to_string(o.maxTriesPerScreen) + " tries";
          return;
        }
        (bridge ? cur->bridgeTries : cur->caveTries) = screenTries;
        continue;
      }
      // Refers into s: good until the next step() in each branch below.
      const json& hero = obj(s, "gfx_player_run");
      if (flag(s, "waiting_at_door")) {
        // The hero is taken by a touch that begins on it, so one still held must end first, in a
        // frame of its own.
        if (fingerDown) {
          lift();
          step();
          continue;
        }
        // Waits until the hero has fully faded in before touching it.
        if (shown(hero) && num(hero, "alpha") >= 0.999) {
          const Box b = boundsOf(hero);
          fx = (b.x1 + b.x2) / 2;
          fy = (b.y1 + b.y2) / 2;
          send(TouchPhase::Began, fx, fy);
          fingerDown = true;
          step();
          // After a missed touch the finger stays marked as down, so the next turn lifts it and
          // the one after tries again. From the fourth miss on it also waits five frames.
          if (flag(s, "waiting_at_door") && ++stuck > 3) {   // not taken yet: lift and try again
            lift();
            waitFrames(5);
          }
        } else {
          step();
        }
        continue;
      }
      stuck = 0;
      if (!fingerDown) {   // the trap door or a retry took the hero from the finger
        const Box b = boundsOf(hero);
        fx = (b.x1 + b.x2) / 2;
        fy = (b.y1 + b.y2) / 2;
        send(TouchPhase::Began, fx, fy);
        fingerDown = true;
        step();
        continue;
      }
      // Reached only with a living hero under a held finger, which the plans assume.
      decide(bridge);
    }
  }

  // Reads the tally once its numbers have grown in.
  void readTally(const std::string& scene) {
    // One tally per screen; playScreen clears the name on entry so the next screen is read again.
    if (tallyScene == scene) return;
    const json& pts = obj(s, "points_text");
    // Numbers still fading in would be read too early, so this returns and is asked again next
    // frame.
    if (!shown(pts) || num(pts, "alpha") < 0.999) return;
    // Stage 7 has no tally; a chest screen shows none of this.
    tallyScene = scene;
    TallySeen t;
    t.level = level;
    t.scene = scene;
    t.carrying = trailingNumber(obj(s, "carrying_text"));
    t.bonus = trailingNumber(obj(s, "world_bonus_text"));
    t.points = trailingNumber(obj(s, "points_text"));
    t.total = trailingNumber(obj(s, "total_value"));
    // The sum of the tallies read in this run, which the total on screen is compared with; they
    // agree only if the game's total began at 0.
    const long long before = rep.tallySum;
    // With 5 items in world 2 the screen must show 5, 2 and 10, and a total 10 above the one
    // before, matching the stored setting. A text without a number reads as -1 and fails.
    t.arithmeticOk = t.carrying == carriedSum(s) && t.bonus == worldOf(level) &&
                     t.points == t.carrying * t.bonus && t.total == before + t.points &&
                     t.total == setting(s, "total", -1);
    rep.tallySum += t.points;
    rep.tallies.push_back(t);
    if (cur) {
      cur->points += t.points;
      cur->items = t.carrying;
      // A bridge tally leaves the level open because the cave is still to come, except on stage 7.
      if (scene == "cave" || stageOf(level) == 7) cur->finished = true;
    }
    if (!t.arithmeticOk && trace())
      *trace() << "tally of level " << level << " " << scene << " does not add up\n";
  }

  // Which hazard got the hero: the console names the cave's; on the bridge,
  // the deadly thing nearest the hero, or the pit below the trap door.
  std::string killerOnBridge() {
    const json& hero = obj(s, "gfx_player_run");
    // A fallen hero is low on the screen: with H at 480 the limit is 422.4. Tested first, as
    // nearness to a hazard means nothing there.
    if (num(hero, "y") > 0.88 * H) return "trap door";
    const Box hb = boundsOf(hero);
    struct Cand {
      const char* name;
      const char* what;
      // True for things that count only while they have a body; the others also count without one
      // if they are shown.
      bool needBody;
    };
    static const Cand cands[] = {
        {"gfx_spike_mask_1", "spike", true}, {"gfx_spike_mask_2", "spike", true},
        {"gfx_spike_mask_3", "spike", true}, {"gfx_fireball_1", "fireball", true},
        {"gfx_fireball_2", "fireball", true}, {"gfx_bug_1", "bug", false},
        {"gfx_bug_2", "bug", false},          {"gfx_oinker_1", "oinker", false},
        {"gfx_oinker_2", "oinker", false},    {"gfx_eagle_1", "eagle", false},
        {"gfx_eagle_2", "eagle", false},      {"gfx_pitchforks_1", "pitchfork", true},
        {"gfx_pitchforks_2", "pitchfork", true}, {"gfx_pitchforks_3", "pitchfork", true},
        {"gfx_pitchforks_4", "pitchfork", true}, {"gfx_pitchforks_5", "pitchfork", true},
        {"gfx_pitchforks_6", "pitchfork", true}};
    std::string best = "unknown";
    double bestGap = 1e9;
    for (const Cand& c : cands) {
      const json& ob = obj(s, c.name);
      // Spikes are let through even when not visible and are judged by their body alone.
      if (!ob.is_object() || (!ob.value("visible", false) && std::string(c.what) != "spike")) continue;
      if (c.needBody && !hasBody(ob)) continue;
      if (!hasBody(ob) && !c.needBody && !shown(ob)) continue;
      const double g = boxGap(hb, boundsOf(ob));
      // Strictly less, so of two equally near hazards the one listed first is named.
      if (g < bestGap) {
        bestGap = g;
        best = c.what;
      }
    }
    return best;
  }

  void onDeath(bool bridge) {
    // Found out before a step is played, while the hero and the hazards are still where the death
    // left them.
    std::string killer = bridge ? killerOnBridge() : (lastKiller.empty() ? "unknown" : lastKiller);
    // Otherwise a later death with no console line would be blamed on this one.
    lastKiller.clear();
    cur->deaths[killer]++;
    if (trace())
      *trace() << "level " << level << (bridge ? " bridge" : " cave") << ": killed by " << killer
               << " at t=" << num(s, "t") << "\n";
    // The touch that answers the popup has to be a new one, so the finger is lifted first.
    lift();
    step();
    // The popup answers once it has grown; then one touch retries.
    for (int guard = 0; guard < 600 && flag(s, "dead"); ++guard) {
      const json& pop = obj(s, "gfx_death_popup");
      // Asks for the popup at full size and a blocker that is at least partly opaque; until then
      // it only plays frames.
      if (shown(pop) && num(pop, "xScale") >= 0.999 && num(obj(s, "gfx_blocker"), "alpha") > 0) {
        tap(0.5 * W, 0.5 * H);
        waitFrames(2);
        // Waiting at the door already means the retry has begun, even if the dead flag is still
        // set.
        if (!flag(s, "dead") || flag(s, "waiting_at_door")) break;
      } else {
        step();
      }
    }
    // The cave clears its dead flag 150 ms into the retry.
    for (int guard = 0; guard < 120 && flag(s, "dead"); ++guard) step();
  }

  // ---- foresight ----

  Goal goalFor(bool bridge) {
    // Falls back to staying where the hero is when nothing can be collected or entered yet.
    Goal g;
    const json& hero = obj(s, "gfx_player_run");
    const double hx = num(hero, "x"), hy = num(hero, "y");
    g.x = hx;
    g.y = hy;
    if (bridge) {
      double best = 1e9;
      // The nearest by x wins, since on the bridge plans only move sideways. A missing item reads
      // as x = -1 and is passed over.
      for (const char* n : {"gfx_coin", "gfx_apple", "gfx_cherry", "gfx_gem"}) {
        const json& it = obj(s, n);
        const double x = num(it, "x", -1);
        if (!shown(it) || x < 0 || x > W) continue;
        if (std::abs(x - hx) < best) {
          best = std::abs(x - hx);
          g = {GoalKind::Pickup, x, hy, n};
        }
      }
      if (best < 1e9) return g;
      // The order is a rule: loose items first, then the key, then the chest, and the exit last,
      // so nothing on screen is left behind.
      const json& key = obj(s, "gfx_key");
      if (shown(key) && num(key, "x") >= 0 && num(key, "x") <= W)
        return {GoalKind::Pickup, num(key, "x"), hy, "key"};
      const json& chest = obj(s, "gfx_chest");
      // Only while its entry is 1; at 2 goalMet already takes the chest as opened.
      if (shown(chest) && num(chest, "y") > 0 && entryOf(chest) == 1)
        return {GoalKind::Chest, num(chest, "x"), hy, "chest"};
      // The exit is a goal only once the door shows entry 2. With W at 320 the target is x =
      // 299.2, or 20.8 when mirrored.
      if (entryOf(obj(s, "gfx_door_2")) == 2)
        return {GoalKind::Exit, flag(s, "mirrored") ? 0.065 * W : 0.935 * W, hy, "exit"};
      return g;
    }
    // Here the first in this list is taken, not the nearest, and only if it has a body.
    for (const char* n : {"gfx_coin", "gfx_apple", "gfx_cherry", "gfx_gem", "gfx_key"}) {
      const json& it = obj(s, n);
      if (shown(it) && num(it, "x") > 0 && hasBody(it))
        return {GoalKind::Pickup, num(it, "x"), num(it, "y"), n};
    }
    const json& door = obj(s, "gfx_door_1");
    // Aims 10 units below the door's own y.
    if (entryOf(door) == 2) return {GoalKind::Exit, num(door, "x"), num(door, "y") + 10, "exit"};
    return g;
  }

  std::vector<Plan> candidates(bool bridge, const Goal& g) {
    std::vector<Plan> out;
    const json& hero = obj(s, "gfx_player_run");
    const double hx = num(hero, "x"), hy = num(hero, "y");
    const double speed = bridge ? 6 : 7;
    // The finger rests at the goal this long, so a try can go on past arrival and show whether the
    // hero survives there.
    const int slack = 150;
    if (bridge) {
      // The direction towards the goal: 1 for right, -1 for left.
      const double d = g.x >= hx ? 1 : -1;
      const double y = hy;
      for (int k : {0, 10, 20, 30, 45, 60, 80, 100, 130, 160, 200})
        out.push_back(makePlan(fx, fy, {{hx, y, k}, {g.x, y, 0}}, speed, slack, "wait " + std::to_string(k)));
      // Steps back from the goal, waits, then goes. The clamp keeps the point on screen: from x =
      // 30, 80 back would be -50 and becomes 12.8 with W at 320.
      for (double r : {25.0, 50.0, 80.0})
        for (int k : {0, 20, 45, 80, 120})
          out.push_back(makePlan(fx, fy, {{std::clamp(hx - d * r, 0.04 * W, 0.96 * W), y, k}, {g.x, y, 0}},
                                 speed, slack, "back " + std::to_string(int(r)) + " " + std::to_string(k)));
      // Goes part of the way and waits there. For a goal 100 away the stops are at 30 and 60; 90
      // is too close to the goal to be worth one.
      for (double a = 30; a < std::abs(g.x - hx) - 10; a += 30)
        for (int k : {20, 45, 80, 120})
          out.push_back(makePlan(fx, fy, {{hx + d * a, y, k}, {g.x, y, 0}}, speed, slack,
                                 "on " + std::to_string(int(a)) + " " + std::to_string(k)));
      for (const Plan& p : {makePlan(fx, fy, {{g.x, y, 0}}, 3, slack, "slow")}) out.push_back(p);
    } else {
      // With no target the paths lead back to where the hero stands, so each is a detour out and
      // home.
      const double gy = g.kind == GoalKind::Survive ? hy : g.y;
      const double gx = g.kind == GoalKind::Survive ? hx : g.x;
      for (int k : {0, 20, 45, 80, 130, 200})
        out.push_back(makePlan(fx, fy, {{hx, hy, k}, {gx, gy, 0}}, speed, slack, "wait " + std::to_string(k)));
      // The strip along the top of the floor, out of reach of what walks below.
      for (double sx : {hx, gx, 0.5 * W, 0.7 * W})
        for (int k : {0, 40, 90, 150, 220})
          out.push_back(makePlan(fx, fy, {{sx, 0.47 * H, k}, {gx, gy, 0}}, speed, slack,
                                 "strip " + std::to_string(int(sx)) + " " + std::to_string(k)));
      // Eight points on a circle, 45 degrees apart, at two distances, each held inside the floor
      // area.
      for (double r : {60.0, 120.0})
        for (int a = 0; a < 8; ++a) {
          const double ang = a * M_PI / 4;
          const double wx = std::clamp(hx + r * std::cos(ang), 0.04 * W, 0.96 * W);
          const double wy = std::clamp(hy + r * std::sin(ang), 0.47 * H, 0.92 * H);
          for (int k : {0, 40})
            out.push_back(makePlan(fx, fy, {{wx, wy, k}, {gx, gy, 0}}, speed, slack,
                                   "via " + std::to_string(int(r)) + "/" + std::to_string(a) + " " +
                                       std::to_string(k)));
        }
      // Through the midpoint, pushed to either side.
      const double mx = (hx + gx) / 2, my = (hy + gy) / 2;
      // (nx, ny) is at right angles to the way. From (100, 300) to (200, 300) the points are (150,
      // 380) and (150, 220), the latter clamped to 225.6 with H at 480. The minimum of 1 avoids
      // dividing by zero when the hero is already at the goal.
      const double nx = -(gy - hy), ny = gx - hx, nl = std::max(1.0, std::hypot(nx, ny));
      for (double off : {-80.0, 80.0})
        out.push_back(makePlan(fx, fy, {{mx + nx / nl * off, std::clamp(my + ny / nl * off, 0.47 * H, 0.92 * H), 0},
                                        {gx, gy, 0}},
                               speed, slack, "side " + std::to_string(int(off))));
    }
    // search stops at the first round with a safe arrival, so short plans must come first. The
    // stable sort keeps equal ones in a fixed order and the run repeatable.
    std::stable_sort(out.begin(), out.end(), [](const Plan& a, const Plan& b) { return a.nominal < b.nominal; });
    return out;
  }

  // Paths through one to three random waypoints, for the moments the plain
  // plans all fail (a guard to pass first on its other side, two traps to
  // time one after the other). Seeded from the game time: runs repeat.
  std::vector<Plan> explore(bool bridge, const Goal& g, int count) {
    std::vector<Plan> out;
    std::mt19937 rng(static_cast<std::uint32_t>(num(s, "t") * 7 + 11));
    std::uniform_real_distribution<double> ux(0.04 * W, 0.96 * W), uy(0.47 * H, 0.92 * H);
    // hold draws an index into the table below, so its upper end must match the table's size.
    std::uniform_int_distribution<int> nw(1, 3), hold(0, 4);
    static const int holds[] = {0, 15, 40, 80, 130};
    const json& hero = obj(s, "gfx_player_run");
    const double hy = num(hero, "y");
    const double gx = g.kind == GoalKind::Survive ? num(hero, "x") : g.x;
    const double gy = g.kind == GoalKind::Survive ? hy : g.y;
    for (int c = 0; c < count; ++c) {
      std::vector<Waypoint> wps;
      const int n = nw(rng);
      // The braces make the random draws happen from left to right. Arguments of a plain function
      // call have no such order, and the paths could then differ between compilers.
      for (int i = 0; i < n; ++i) wps.push_back({ux(rng), bridge ? hy : uy(rng), holds[hold(rng)]});
      // Ends at the goal like the plain plans, so the two kinds can be ranked against each other.
      wps.push_back({gx, bridge ? hy : gy, 0});
      out.push_back(makePlan(fx, fy, wps, bridge ? 6 : 7, 150, "explore " + std::to_string(c)));
    }
    return out;
  }

  // The parts of the state a look-ahead copy needs, serialised exactly as
  // the whole state serialises them, at a fraction of the cost: the scene,
  // its flags and counts, the hero and the chest.
  json glance() {
    qm::Engine& e = h.engine();
    json st = json::object();
    st["scene"] = e.scenes().currentName();
    // This is the scene, not the member cur, which it hides.
    const qm::Scene* cur = e.scenes().current();
    st["flags"] = game::screen_flags(cur);
    st["counts"] = game::screen_counts(cur);
    json objects = json::object();
    for (const char* n : {"gfx_player_run", "gfx_chest"}) {
      // An absent object is left out, so obj() yields null for it as it does with the full state.
      const json o = h.objectState(n);
      if (!o.is_null()) objects[n] = o;
    }
    st["objects"] = std::move(objects);
    return st;
  }

  // Plays `p` on this process (a copy of the game) and says what happened.
  Outcome rollout(const Plan& p, const Goal& g, int sum0, bool bridge) {
    Outcome out;
    int tailEnd = 0;
    // Frames that must pass after arrival before it counts as safe.
    const int tail = bridge ? 24 : 30;
    const int n = static_cast<int>(p.path.size());
    for (int i = 0; i < n; ++i) {
      // Sent straight to the harness: a tried touch must not reach onInput.
      h.touch(TouchPhase::Moved, p.path[i].first, p.path[i].second, 0);
      h.frames(1);
      out.frames = i + 1;
      // Looks at every third frame and the last one, as even the short state takes time. Arrival
      // or death may thus be noted up to two frames late.
      if (i % 3 != 2 && i != n - 1) continue;
      const json st = glance();
      if (flag(st, "dead")) {
        out.died = i;
        read();   // once, the whole state: what got the hero
        const std::string k = bridge ? killerOnBridge() : (lastKiller.empty() ? "unknown" : lastKiller);
        // Cuts a long name to fit and always ends it with a zero.
        std::snprintf(out.killer, sizeof out.killer, "%s", k.c_str());
        break;
      }
      const std::string sc = sceneOf(st);
      const json& hero = obj(st, "gfx_player_run");
      // On the bridge only the sideways distance counts; nearer to 0 is better.
      out.progress = -std::hypot(num(hero, "x") - g.x, bridge ? 0 : num(hero, "y") - g.y);
      if (out.reached < 0 && goalMet(g, st, sum0, i)) {
        out.reached = i;
        // An arrival at frame 20 on the bridge is watched up to frame 44. A death in between sets
        // died as well, which lowers the rank from 3 to 1.
        tailEnd = i + tail;
        if (g.kind == GoalKind::Exit || g.kind == GoalKind::Chest) break;   // no danger after
      }
      // Once the screen has changed, the goal and the hazards no longer apply.
      if (sc != (bridge ? "bridge" : "cave")) break;
      if (out.reached >= 0 && i >= tailEnd) break;
    }
    return out;
  }

  // Tries every plan in copies of the game, `jobs` at a time, stopping after
  // the first round (of eight) that holds a safe arrival.
  std::pair<int, Outcome> search(const std::vector<Plan>& plans, const Goal& g, bool bridge) {
    const int sum0 = carriedSum(s);
    // Empties the buffers before forking, so a copy cannot print the same waiting text a second
    // time.
    std::fflush(nullptr);
    int best = -1;
    Outcome bestOut;
    // Rounds of a fixed size, whatever the number of CPUs, so that the same
    // plans are weighed and the run is the same on every machine.
    const std::size_t round = 8;
    for (std::size_t start = 0; start < plans.size(); start += round) {
      const std::size_t end = std::min(plans.size(), start + round);
      // Run at most `jobs` copies at once.
      std::vector<Outcome> outs(end - start);
      for (std::size_t b = start; b < end; b += static_cast<std::size_t>(jobs)) {
        const std::size_t e = std::min(end, b + static_cast<std::size_t>(jobs));
        // Process and read end of each copy, in the order of the plans, which is how the results
        // are matched up again.
        std::vector<std::pair<pid_t, int>> kids;
        for (std::size_t i = b; i < e; ++i) {
          int fd[2];
          if (pipe(fd) != 0) continue;
          const pid_t pid = fork();
          if (pid == 0) {
            ::close(fd[0]);
            // The copy plays a future that may not happen, so its file writes have to stay out of
            // the real files.
            qm::Files::setKeepWritesInMemory(true);
            const Outcome r = rollout(plans[i], g, sum0, bridge);
            // One small write that fits the pipe, so the copy need not wait for the parent to
            // read. It then leaves by _exit, which skips the destructors and stream buffers it
            // shares with the parent's past.
            const ssize_t w = ::write(fd[1], &r, sizeof r);
            (void)w;
            ::_exit(0);
          }
          ::close(fd[1]);
          if (pid < 0) {
            ::close(fd[0]);
            continue;
          }
          kids.emplace_back(pid, fd[0]);
        }
        std::size_t k = b;
        for (auto [pid, rfd] : kids) {
          Outcome r;
          r.died = 0;   // a copy that said nothing counts as a death at once
          // Waits until the copy has written or ended. The parent closed its own write end right
          // after the fork, so a crashed copy gives end of file here instead of blocking for good.
          const ssize_t got = ::read(rfd, &r, sizeof r);
          // Rank 0 with a death at frame 0, so almost anything else is preferred.
          if (got != static_cast<ssize_t>(sizeof r)) r = Outcome{-1, 0, 0, -1e9};
          ::close(rfd);
          int st = 0;
          ::waitpid(pid, &st, 0);
          outs[k - start] = r;
          rep.lookaheadFrames += r.frames;
          if (cur) ++cur->futuresTried;
          if (r.died >= 0 && cur) {
            r.killer[sizeof r.killer - 1] = '\0';
            // The name is empty when the copy ended without an answer.
            cur->foresightDeaths[r.killer[0] ? r.killer : "unknown"]++;
          }
          ++k;
        }
      }
      for (std::size_t i = start; i < end; ++i)
        {
        if (verbose && trace())
          *trace() << "  " << plans[i].name << ": rank " << outs[i - start].rank() << " reached "
                   << outs[i - start].reached << " died " << outs[i - start].died << " progress "
                   << outs[i - start].progress << "\n";
        // The index is into plans, not into this round.
        if (best < 0 || outs[i - start].betterThan(bestOut)) {
          best = static_cast<int>(i);
          bestOut = outs[i - start];
        }
      }
      // Tested after a whole round, not after each batch of jobs; otherwise the choice would
      // depend on the number of CPUs.
      if (bestOut.rank() == 3) break;
    }
    return {best, bestOut};
  }

  // Plans from the present state, plays only a first part, and returns, so playScreen can look
  // again at what has changed.
  void decide(bool bridge) {
    const Goal g = goalFor(bridge);
    std::vector<Plan> plans = candidates(bridge, g);
    auto [best, out] = search(plans, g, bridge);
    // The random paths cost up to 24 more tries, so they are used only when no plain plan arrives
    // safely.
    if (out.rank() < 3) {
      std::vector<Plan> more = explore(bridge, g, 24);
      auto [b2, o2] = search(more, g, bridge);
      // A tie keeps the plain plan.
      if (b2 >= 0 && (best < 0 || o2.betterThan(out))) {
        // The explored plans are appended, so their indices shift: with 50 plain plans, number 5
        // becomes 55.
        const std::size_t at = plans.size();
        for (Plan& p : more) plans.push_back(std::move(p));
        best = static_cast<int>(at) + b2;
        out = o2;
      }
    }
    if (best < 0) {
      step();
      return;
    }
    const Plan& p = plans[static_cast<std::size_t>(best)];
    int n;
    switch (out.rank()) {
      // reached counts from 0, so a goal met at frame 20 needs 21 frames.
      case 3: n = out.reached + 1; break;
      // Nothing reached but still alive: plays at most 40 frames, then plans afresh.
      case 2: n = std::min(40, out.frames); break;
      // Death ahead whatever the finger does: play on a little and look again.
      case 1: n = std::max(1, std::min({out.died - 15, out.reached + 1, 20})); break;
      // Stops about 15 frames short of the death, within 6 to 20: a death at 50 gives 20 frames,
      // one at 18 gives 6.
      default: n = std::clamp(out.died - 15, 6, 20); break;
    }
    // While only waiting, looks up often so that a new goal is noticed soon.
    if (g.kind == GoalKind::Survive) n = std::min(n, 20);
    if (trace())
      *trace() << "level " << level << (bridge ? " bridge" : " cave") << " t=" << num(s, "t") << " goal "
               << g.what << " plan '" << p.name << "' rank " << out.rank() << " frames " << n << "\n";
    const int sum0 = carriedSum(s);
    bool met = false;
    for (int i = 0; i < n && i < static_cast<int>(p.path.size()); ++i) {
      // Kept up to date even if the loop ends early, because the next plan starts from here.
      fx = p.path[static_cast<std::size_t>(i)].first;
      fy = p.path[static_cast<std::size_t>(i)].second;
      send(TouchPhase::Moved, fx, fy);
      step();
      // Remembered, since the state may no longer show it by the last frame.
      met = met || goalMet(g, s, sum0, i);
      if (flag(s, "dead") || flag(s, "finished") || sceneOf(s) != (bridge ? "bridge" : "cave")) break;
      if (bridge && entryOf(obj(s, "gfx_chest")) == 2) break;
    }
    // The copies play the same future: what they saw must come true.
    if ((out.rank() == 3 && !met && g.kind != GoalKind::Survive) || (out.rank() >= 2 && flag(s, "dead"))) {
      // Counted for the report only; play goes on from the real state.
      ++rep.forecastMisses;
      if (trace()) *trace() << "forecast missed: level " << level << " t=" << num(s, "t") << "\n";
    }
  }
};

Pilot::Pilot(Harness& h, const Options& o) : h_(h), o_(o) {}

// Each call starts with a fresh Impl and an empty report. The callbacks are bound by reference, so
// they are best set before the call.
Report Pilot::run() {
  Impl impl(h_, o_, onInput, onStep);
  return impl.run();
}

// ---- the report ---------------------------------------------------------------

namespace {

// Gives "bug 2, spike 1" in the map's order, by name, or "-" for no deaths.
std::string deathsText(const std::map<std::string, int>& d) {
  std::string t;
  for (auto& [k, v] : d) {
    if (!t.empty()) t += ", ";
    t += k + " " + std::to_string(v);
  }
  return t.empty() ? "-" : t;
}

}  // namespace

void printTable(const Report& r, std::ostream& out) {
  out << "level  bridge  cave  deaths  seconds  items  points  futures  by hazard\n";
  int deaths = 0, items = 0;
  long long points = 0;
  double secs = 0;
  for (const LevelResult& l : r.levels) {
    int d = 0;
    for (auto& [k, v] : l.deaths) d += v;
    deaths += d;
    items += l.items;
    points += l.points;
    secs += l.seconds;
    int deadly = 0;
    for (auto& [k, v] : l.foresightDeaths) deadly += v;
    char futures[32];
    // Whole percent, rounded down: 3 deadly of 40 gives 7%. Zero tries give 0% instead of a
    // division by zero.
    std::snprintf(futures, sizeof futures, "%d%%", l.futuresTried ? 100 * deadly / l.futuresTried : 0);
    char line[160];
    // The temporary string behind c_str() lives until the end of this statement, long enough for
    // snprintf.
    std::snprintf(line, sizeof line, "%5d  %6d  %4s  %6d  %7.1f  %5d  %6d  %7s  ", l.level, l.bridgeTries,
                  l.caveTries > 0 ? std::to_string(l.caveTries).c_str() : "-", d, l.seconds, l.items,
                  l.points, futures);
    out << line << deathsText(l.deaths) << (l.finished ? "" : "  (not finished)") << "\n";
  }
  char line[160];
  std::snprintf(line, sizeof line, "total  %6s  %4s  %6d  %7.1f  %5d  %6lld\n", "", "", deaths, secs, items,
                points);
  out << line;
  out << (r.finished ? "finished" : "not finished: " + r.failure) << ", ended on the " << r.endScene
      << " screen\n";
  out << "(tries: of the bridge and of the cave; futures: share of the futures the look-ahead\n"
         " tried that ended in a death; by hazard: the deaths of the hero itself)\n";
}

// Carries the same figures as the table, plus the tallies, the failure text and the final
// settings.
json reportJson(const Report& r) {
  json levels = json::array();
  for (const LevelResult& l : r.levels) {
    int d = 0;
    for (auto& [k, v] : l.deaths) d += v;
    levels.push_back({{"level", l.level},
                      {"world", (l.level - 1) / 7 + 1},
                      {"bridge_tries", l.bridgeTries},
                      {"cave_tries", l.caveTries},
                      {"deaths", d},
                      {"deaths_by_hazard", l.deaths},
                      {"futures_tried", l.futuresTried},
                      {"deadly_futures_by_hazard", l.foresightDeaths},
                      {"seconds", l.seconds},
                      {"items", l.items},
                      {"points", l.points},
                      {"finished", l.finished}});
  }
  json tallies = json::array();
  for (const TallySeen& t : r.tallies)
    tallies.push_back({{"level", t.level},
                       {"scene", t.scene},
                       {"carrying", t.carrying},
                       {"bonus", t.bonus},
                       {"points", t.points},
                       {"total", t.total},
                       {"arithmetic_ok", t.arithmeticOk}});
  // Stays an empty object when the final state holds no settings, so the key has the same type
  // either way.
  json fin = json::object();
  if (auto st = r.finalState.find("settings"); st != r.finalState.end()) fin = *st;
  return {{"finished", r.finished},
          {"failure", r.failure},
          {"end_scene", r.endScene},
          {"final_settings", fin},
          {"tally_sum", r.tallySum},
          {"game_seconds", r.gameSeconds},
          {"lookahead_frames", r.lookaheadFrames},
          {"forecast_misses", r.forecastMisses},
          {"levels", levels},
          {"tallies", tallies}};
}

}  // namespace app::autopilot

#include <fstream>
#include <iostream>

#include "app/options.h"

namespace app::autopilot {

// Returns 0 only when the run finished and a requested report did not fail; errors thrown while
// setting up or playing end in 1 with a message.
int runHeadless(const AppOptions& o) {
  Report r;
  try {
    Harness h(o.run);
    Options po;
    po.first = o.firstLevel;
    po.last = o.lastLevel;
    // Unset or empty means no trace; "2" adds a line for each plan tried, and other values give
    // the plain trace.
    if (const char* t = std::getenv("QM_AUTOPILOT_TRACE"); t && *t) {
      po.trace = &std::cerr;
      po.verbose = std::string(t) == "2";
    }
    Pilot p(h, po);
    // The report is a value of its own, so it outlives the harness and pilot, which end with this
    // block.
    r = p.run();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "quillmarch: %s\n", ex.what());
    return 1;
  }
  printTable(r, std::cout);
  std::cout.flush();
  if (!o.report.empty()) {
    std::ofstream f(o.report);
    f << reportJson(r).dump(1) << "\n";
    // Also catches a file that could not be opened, since the writes above then leave the stream
    // in a failed state.
    if (!f) {
      std::fprintf(stderr, "quillmarch: cannot write the report %s\n", o.report.c_str());
      return 1;
    }
  }
  return r.finished ? 0 : 1;
}

}  // namespace app::autopilot
