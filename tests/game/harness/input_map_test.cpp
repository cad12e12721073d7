// SDL input events to engine touches and keys: coordinates through HiDPI
// and letterboxing, the mouse as finger 0, synthesised duplicates dropped,
// finger ids, key names, and the recorder seeing what the engine got.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/harness.h"
#include "app/input_map.h"
#include "app/recorder.h"
#include "engine/engine.h"
#include "tests/temp_dir.h"

namespace {

struct Seen {
  qm::TouchPhase phase;
  double x, y;
  int id;
};

struct MapperFixture : ::testing::Test {
  std::unique_ptr<app::Harness> h;
  std::unique_ptr<app::InputMapper> m;
  std::vector<Seen> touches;
  std::vector<std::pair<std::string, qm::KeyPhase>> keys;

  // A phone-shaped 1080x2160 output (content 320x640, 3.375 px a unit) in a
  // window of half that many screen coordinates (a HiDPI factor of 2).
  void SetUp() override { start(1080, 2160); }
  void start(int pw, int ph, app::Recorder* rec = nullptr) {
    m.reset();
    h.reset();
    app::RunOptions o;
    o.startGame = false;
    o.assetsDir = QM_SOURCE_RES;
    o.pixelW = pw;
    o.pixelH = ph;
    h = std::make_unique<app::Harness>(o);
    h->engine().input().addTouchListener([this](const qm::TouchEvent& e) {
      touches.push_back({e.phase, e.x, e.y, e.id});
      return true;
    });
    h->engine().input().addKeyListener([this](const qm::KeyEvent& k) {
      keys.emplace_back(k.keyName, k.phase);
      return true;
    });
    m = std::make_unique<app::InputMapper>(h->engine(), rec);
    m->setWindowSize(pw / 2, ph / 2);
  }
  void TearDown() override {
    m.reset();
    h.reset();
  }
  void feed(const SDL_Event& e) {
    EXPECT_TRUE(m->handle(e));
  }
  // Delivers what was queued.
  void step() { h->frames(1); }

  static SDL_Event button(Uint32 type, int x, int y, Uint8 b = SDL_BUTTON_LEFT,
                          Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = b;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  static SDL_Event finger(Uint32 type, SDL_FingerID f, float x, float y,
                          SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = f;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
  }
};

TEST_F(MapperFixture, MouseIsFingerZeroInContentUnits) {
  feed(motion(10, 10));                                // no button held: nothing
  feed(button(SDL_MOUSEBUTTONDOWN, 270, 540));
  feed(button(SDL_MOUSEBUTTONDOWN, 271, 540));         // a second press while held: nothing
  feed(motion(300, 600));
  feed(button(SDL_MOUSEBUTTONUP, 300, 600, SDL_BUTTON_RIGHT));   // other buttons: nothing
  feed(button(SDL_MOUSEBUTTONUP, 300, 600));
  feed(button(SDL_MOUSEBUTTONUP, 300, 600));           // a stray release: nothing
  step();
  ASSERT_EQ(touches.size(), 3u);
  const double px = 2 / 3.375;   // content units per window coordinate
  EXPECT_EQ(touches[0].phase, qm::TouchPhase::Began);
  EXPECT_NEAR(touches[0].x, 270.5 * px, 1e-9);
  EXPECT_NEAR(touches[0].y, 540.5 * px, 1e-9);
  EXPECT_EQ(touches[1].phase, qm::TouchPhase::Moved);
  EXPECT_NEAR(touches[1].x, 300.5 * px, 1e-9);
  EXPECT_EQ(touches[2].phase, qm::TouchPhase::Ended);
  for (const auto& t : touches) EXPECT_EQ(t.id, 0);
}

TEST_F(MapperFixture, SynthesisedDuplicatesAreDropped) {
  // Mouse events SDL made from a touch, and touches SDL made from the mouse.
  feed(button(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  feed(motion(120, 120, SDL_TOUCH_MOUSEID));
  feed(button(SDL_MOUSEBUTTONUP, 120, 120, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  feed(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  feed(finger(SDL_FINGERUP, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  step();
  EXPECT_TRUE(touches.empty());
}

TEST_F(MapperFixture, FingersTakeTheLowestFreeIds) {
  feed(finger(SDL_FINGERDOWN, 501, 0.5f, 0.25f));   // id 0
  feed(button(SDL_MOUSEBUTTONDOWN, 10, 10));        // the mouse is 0 all the same
  feed(finger(SDL_FINGERDOWN, 502, 0.1f, 0.1f));    // id 1
  feed(finger(SDL_FINGERDOWN, 502, 0.1f, 0.1f));    // repeated down: nothing
  feed(finger(SDL_FINGERUP, 501, 0.5f, 0.25f));     // frees 0, but the mouse holds it
  feed(finger(SDL_FINGERDOWN, 503, 0.9f, 0.9f));    // id 2
  feed(finger(SDL_FINGERMOTION, 999, 0.9f, 0.9f));  // unknown finger: nothing
  feed(finger(SDL_FINGERMOTION, 503, 0.8f, 0.9f));
  step();
  ASSERT_EQ(touches.size(), 6u);
  EXPECT_EQ(touches[0].id, 0);
  EXPECT_NEAR(touches[0].x, 160, 1e-4);   // 0.5 of 1080 px at 3.375 px a unit
  EXPECT_NEAR(touches[0].y, 160, 1e-4);   // 0.25 of 2160 px
  EXPECT_EQ(touches[1].id, 0);            // the mouse
  EXPECT_EQ(touches[2].id, 1);
  EXPECT_EQ(touches[3].phase, qm::TouchPhase::Ended);
  EXPECT_EQ(touches[3].id, 0);
  EXPECT_EQ(touches[4].id, 2);
  EXPECT_EQ(touches[5].phase, qm::TouchPhase::Moved);
  EXPECT_EQ(touches[5].id, 2);
}

TEST_F(MapperFixture, LetterboxedOutputMapsTheBarsOutsideTheContent) {
  start(540, 960);                       // content 320 x 569
  const qm::ContentArea before = h->engine().content();
  h->engine().resizeOutput(1000, 960);   // wider window: bars left and right
  m->setWindowSize(1000, 960);
  feed(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  feed(finger(SDL_FINGERUP, 1, 0.0f, 0.5f));
  // A press on a bar goes nowhere, nor does the rest of that touch.
  feed(finger(SDL_FINGERDOWN, 2, 0.05f, 0.5f));
  feed(finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f));
  feed(finger(SDL_FINGERUP, 2, 0.5f, 0.5f));
  step();
  ASSERT_EQ(touches.size(), 2u);
  const qm::ContentArea& c = h->engine().content();
  EXPECT_EQ(c.W, 320);
  // The visible box is the one chosen at start-up; only its scale changed.
  EXPECT_EQ(c.xMin, before.xMin);
  EXPECT_EQ(c.xMax, before.xMax);
  EXPECT_EQ(c.yMin, before.yMin);
  EXPECT_EQ(c.yMax, before.yMax);
  EXPECT_NEAR(touches[0].x, 160, 1e-3);            // the centre stays the centre
  EXPECT_NEAR(touches[0].y, c.H / 2, 1e-3);
  // A touch that began inside ends where the finger is: on the bar.
  EXPECT_EQ(touches[1].phase, qm::TouchPhase::Ended);
  EXPECT_NEAR(touches[1].x, c.toContentX(0), 1e-3);   // the window's left edge
  EXPECT_LT(touches[1].x, c.xMin - 100);
}

TEST_F(MapperFixture, KeyNames) {
  const struct {
    SDL_Keycode key;
    const char* name;
  } cases[] = {{SDLK_ESCAPE, "back"},       {SDLK_AC_BACK, "back"},
               {SDLK_VOLUMEUP, "volumeUp"}, {SDLK_VOLUMEDOWN, "volumeDown"},
               {SDLK_a, "a"},               {SDLK_LSHIFT, "left_shift"},
               {SDLK_RETURN, "return"}};
  for (const auto& c : cases) EXPECT_EQ(app::InputMapper::keyName(c.key), c.name);

  feed(key(SDL_KEYDOWN, SDLK_ESCAPE));
  feed(key(SDL_KEYDOWN, SDLK_ESCAPE, 1));   // auto-repeat: nothing
  feed(key(SDL_KEYUP, SDLK_ESCAPE));
  step();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], std::make_pair(std::string("back"), qm::KeyPhase::Down));
  EXPECT_EQ(keys[1], std::make_pair(std::string("back"), qm::KeyPhase::Up));

  SDL_Event other{};
  other.type = SDL_WINDOWEVENT;
  EXPECT_FALSE(m->handle(other));
}

TEST_F(MapperFixture, TheRecorderGetsWhatTheEngineGets) {
  const qm_test::TempDir tmp("qm-mapper-rec");
  const std::string path = (tmp / "rec.qms").string();
  app::Recorder rec;
  ASSERT_TRUE(rec.open(path, 1080, 2160, 1700000000, 1));
  start(1080, 2160, &rec);
  h->frames(3);
  feed(finger(SDL_FINGERDOWN, 4, 0.5f, 0.25f));
  feed(key(SDL_KEYUP, SDLK_VOLUMEUP));
  step();
  rec.close(h->engine().stepCount());
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);)
    if (l.empty() || l[0] != '#') lines.push_back(l);
  std::filesystem::remove(path);
  const std::vector<std::string> want = {"frames 3", "touch began 160 160 0", "key volumeup up",
                                         "frames 1", "state"};
  EXPECT_EQ(lines, want);
}

}  // namespace
