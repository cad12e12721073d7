// The base both play screens (the bridge and the cave) are built from.
//
// A Screen holds what the two share: the engine it runs on, the level it
// plays (level, world, stage, mirrored), the flags the automation state
// prints, the carried counts, the heads-up display, the exit tally, the death
// popup, the sprite factory and the finger's drag. It also holds the rules
// both follow the same way: the death popup's touch that counts a death and
// retries, leaving by the menu button, and going on to the next screen once
// the exit tally has run.
//
// Lifetimes. Everything a screen starts while it is shown — timers, tweens
// and the listeners below — belongs to its visit (engine/owner.h), so it
// ends when the screen begins to hide, by construction: no screen tears a
// listener down by hand on its way out. A listener that play may end and
// start again during a visit (the tick ends at the exit door, the popup's
// touch between a death and the popup growing) has a Lifetime of its own
// (game/ui/play/lifetime.h); it reads inactive once ended or once its visit
// has ended.
//
// Units: content units, milliseconds.
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/ui/play/counts.h"
#include "game/ui/play/death_popup.h"
#include "game/ui/play/drag.h"
#include "game/ui/play/hud.h"
#include "game/ui/play/lifetime.h"
#include "game/ui/play/sheets.h"
#include "game/ui/play/tally.h"
#include "game/ui/screen.h"

namespace play {

struct ScreenPeer;   // tests that set up a state play cannot reach quickly

class Screen : public game::Screen {
 public:
  enum class Kind { Bridge, Cave };

  Screen(qm::Engine& engine, Kind kind);

  // The scene's show and hide, in their two phases: showWill (before the
  // transition: the view is built), showDid (after it: play starts),
  // hideWill (the visit has ended: what the screen holds in shared places
  // is given back), hideDid (after the transition: the view goes).
  void show(qm::ScenePhase phase) final;
  void hide(qm::ScenePhase phase) final;

  // Automation: the flags both screens print (waiting_at_door, dead,
  // finished, leaving, mirrored) and the carried counts.
  nlohmann::json flags() const override;
  nlohmann::json counts() const override { return counts_.toJson(); }

  // Read-only views for tests and benchmarks.
  int level() const { return level_; }
  bool mirrored() const { return mirrored_; }
  bool waiting() const { return waiting_; }
  bool dead() const { return dead_; }
  bool finished() const { return finished_; }
  bool leaving() const { return leaving_; }
  const Counts& carried() const { return counts_; }
  const Drag& drag() const { return drag_; }

 protected:
  // The engine this screen runs on.
  qm::Engine& engine() const { return engine_; }

  // A deferred step of this visit: it never runs once the screen has begun
  // to hide, nor once the view is gone.
  qm::TimerId later(double ms, std::function<void()> fn);
  // Cancels timer `id` (when pending) and clears it.
  void cancel(qm::TimerId& id);
  // A tween of this visit (see qm::Tweens::to).
  qm::TweenId tween(qm::DisplayObject* o, const qm::TweenProps& to, double ms, double delay = 0,
                    qm::Easing e = qm::Easing::Linear, std::function<void()> done = {});

  // Start a listener under lifetime `s` (nothing when `s` is already
  // active; s.end() drops it): `fn` runs, under the lifetime current now, for
  // every screen-wide touch not taken by an object (touch), every collision
  // the physics world reports (collisions), or every frame while the view
  // exists (frame).
  void listenTouch(Lifetime& s, std::function<bool(const qm::TouchEvent&)> fn);
  void listenCollisions(Lifetime& s, std::function<void(const qm::Collision&)> fn);
  void listenFrame(Lifetime& s, std::function<void()> fn);

  // Reads the content area's size into W_, H_.
  void readContent();
  // Takes `level` as the level played: its world, stage and mirroring.
  void readLevel(int level);
  // The heads-up display and the exit tally are built (the display shown,
  // carrying the stored counts, labelled with the level).
  void openHud();
  // The heads-up display and the exit tally go (safe when never built).
  void closeHud();
  // The menu button's taps go to onMenu(); it answers once armed (menuArmed_).
  void listenMenu();

  virtual void showWill() = 0;
  virtual void showDid() = 0;
  virtual void hideWill() = 0;
  virtual void hideDid() = 0;

  // A death begins: the death popup's touch waits for the popup, the world
  // stops, and the screen reads dead.
  void beginDeath();
  // The death's fall: the hero tips over and fades, the popup grows, and
  // then its touch is listened for; each step only while `dying()` holds.
  void fall(qm::DisplayObject& hero, std::function<bool()> dying);

  // The death popup's screen-wide touch: the first touch once the popup is
  // up counts the death and retries. While the popup is down every touch
  // passes on.
  void listenPopupTouch();
  bool onPopupTouch(const qm::TouchEvent& e);
  virtual void retry() = 0;

  // The menu button's tap: once armed and not already leaving, the screen
  // is left for the picker (or the completion screen past the last level).
  void onMenu();
  // Leaves for scene `to`: play stops (stopPlay), the target is made ready,
  // the button is pressed, then (pressed) the display goes and the target
  // cross-fades in. Nothing when already leaving.
  void leave(const std::string& to);
  virtual void stopPlay() = 0;   // what this screen stops on its way out
  virtual void pressed() {}      // after the button's press, before the fade

  // The next screen after the exit tally: `next` is made ready now and shown
  // (effect over 1200 ms) by go().
  void preload(const std::string& next);
  void go(const std::string& next, qm::Effect effect);

  // Geometry of this visit (content units).
  double W_ = 320, H_ = 480;

  // The level played.
  int level_ = 1, world_ = 1, stage_ = 1;
  bool mirrored_ = false;

  // Play: the hero waits in the entry door, is dying, has reached the exit,
  // or the screen is being left; the menu button answers.
  bool waiting_ = true, dead_ = false, finished_ = false, leaving_ = false;
  bool menuArmed_ = false;

  Counts counts_;   // carried
  Hud hud_;
  Tally tally_;
  DeathPopup popup_;
  Sheets sheets_;
  Drag drag_;

  // The listeners of a visit: the per-frame tick, the contact rule and the
  // death popup's touch.
  Lifetime tick_, contacts_, popupTouch_;

 private:
  // A new subscription's lifetime, inside the one current now.
  qm::Owner begin(Lifetime& s);
  friend struct ScreenPeer;

  qm::Engine& engine_;
  Kind kind_;
};

}  // namespace play
