// The theme, the world ambiences, the cave loop and the one-shot effects,
// on the silent recording audio back end.
#include <algorithm>

#include "game/util/sfx_mgr.h"
#include "tests/game/services/fixture.h"

namespace svc_test {
namespace {

using What = qm::AudioRecord::What;

// Fixture for the sound tests. Each test calls sound functions and then compares two traces: the
// audio back end's record log, read through since() and recorded(), and the "sounds" events, read
// through sounds(). mark() sets the starting point for both, so a test calls it after its
// preparation and before the step it checks.
class SfxTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Both modules are loaded before mark(), so whatever loading records stays out of the tests.
    sfx::load();
    sfx_mgr::load();
    mark();
  }
  // Only what happens after this call counts.
  void mark() {
    // The log is not cleared. Its present length is kept, and since() copies from that index to
    // the end.
    seen_ = eng().audio().records().size();
    qm::takeEvents();
  }
  std::vector<qm::AudioRecord> since() const {
    const auto& r = engine_->audio().records();
    return {r.begin() + static_cast<long>(seen_), r.end()};
  }
  std::vector<qm::AudioRecord> recorded(What w) const {
    std::vector<qm::AudioRecord> out;
    for (const auto& r : since())
      if (r.what == w) out.push_back(r);
    return out;
  }
  // Taking the events also empties them, so a second call with no sound in between gives an empty
  // list.
  std::vector<std::string> sounds() { return qm::takeEvents().strings("sounds"); }
  void mute(bool m) { settings_mgr::putSetting("muted", m); }

  std::size_t seen_ = 0;
};

struct OneShot {
  // Serves both as the trace label and as the exact string expected in the "sounds" events.
  const char* name;
  void (*op)();
  const char* file;
};
const OneShot kOneShots[] = {
    {"touch", sfx_mgr::touch, "sfx/touch.mp3"},       {"release", sfx_mgr::release, "sfx/release.mp3"},
    {"fireball", sfx_mgr::fireball, "sfx/fire.mp3"},  {"coin", sfx_mgr::coin, "sfx/coin.mp3"},
    {"creak", sfx_mgr::creak, "sfx/creak.mp3"},       {"trumpet", sfx_mgr::trumpet, "sfx/trumpet.mp3"},
    {"gate", sfx_mgr::gate, "sfx/gate.mp3"},          {"key", sfx_mgr::key, "sfx/key.mp3"},
    {"crunch", sfx_mgr::crunch, "sfx/crunch.mp3"},    {"squish", sfx_mgr::squish, "sfx/squish.mp3"},
    {"ding", sfx_mgr::ding, "sfx/ding.mp3"},          {"die", sfx_mgr::die, "sfx/die.mp3"},
    {"skrell", sfx_mgr::skrell, "sfx/skrell.mp3"},    {"harp", sfx_mgr::harp, "sfx/harp.mp3"},
};

struct Ambience {
  const char* name;
  void (*start)();
  void (*stop)();
  const char* file;
};
// The order matters: WorldNumbersPickTheirAmbience reads entry w - 1 for world w, so wind belongs
// to world 1 and lava to world 5.
const Ambience kAmbiences[] = {
    {"start_wind", sfx_mgr::start_wind, sfx_mgr::stop_wind, "sfx/windy.mp3"},
    {"start_jungle", sfx_mgr::start_jungle, sfx_mgr::stop_jungle, "sfx/jungle.mp3"},
    {"start_desert", sfx_mgr::start_desert, sfx_mgr::stop_desert, "sfx/desert.mp3"},
    {"start_crows", sfx_mgr::start_crows, sfx_mgr::stop_crows, "sfx/crows.mp3"},
    {"start_lava", sfx_mgr::start_lava, sfx_mgr::stop_lava, "sfx/lava.mp3"},
};

TEST_F(SfxTest, OneShotsPlayTheirFileOnceUnlessMuted) {
  for (const OneShot& s : kOneShots) {
    SCOPED_TRACE(s.name);
    // The previous pass ended muted, so sound has to be turned on again before each effect.
    mute(false);
    mark();
    s.op();
    const auto plays = recorded(What::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].path, s.file);
    // 0 means one play with no repeat; the ambiences, the cave and the theme use -1, which repeats
    // without end.
    EXPECT_EQ(plays[0].loops, 0);
    EXPECT_EQ(sounds(), std::vector<std::string>{s.name});
    mute(true);
    mark();
    s.op();
    // A muted effect leaves no record of any kind, whereas a muted ambience still leaves its
    // Rewind.
    EXPECT_TRUE(since().empty());
    EXPECT_TRUE(sounds().empty());
  }
}

TEST_F(SfxTest, OneShotsOverlapThemselves) {
  sfx_mgr::coin();
  sfx_mgr::coin();
  EXPECT_EQ(recorded(What::Play).size(), 2u);
  // Two plays and no Stop show that the second coin does not cut off the first.
  EXPECT_TRUE(recorded(What::Stop).empty());
}

TEST_F(SfxTest, EachAmbienceRewindsThenLoopsOnTheAmbientSlot) {
  for (const Ambience& a : kAmbiences) {
    SCOPED_TRACE(a.name);
    mark();
    a.start();
    const auto s = since();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].what, What::Rewind);
    EXPECT_EQ(s[1].what, What::Play);
    EXPECT_EQ(s[1].path, a.file);
    EXPECT_EQ(s[1].loops, -1);
    EXPECT_EQ(sfx_mgr::ambient_channel(), s[1].channel);
    EXPECT_EQ(sounds(), std::vector<std::string>{a.name});
    // Emptying the slot here lets the next ambience start from the same state.
    a.stop();
    EXPECT_EQ(sfx_mgr::ambient_channel(), -1);
  }
}

// Covers all 25 pairs of start and stop. For example, start_wind followed by stop_lava must stop
// the wind, because the stop acts on the shared ambient slot and not on a particular sound.
TEST_F(SfxTest, AnyWorldStopStopsWhicheverAmbienceIsPlaying) {
  for (const Ambience& started : kAmbiences)
    for (const Ambience& stopper : kAmbiences) {
      SCOPED_TRACE(std::string(started.name) + " then " + stopper.name);
      started.start();
      const int ch = sfx_mgr::ambient_channel();
      ASSERT_GE(ch, 0);
      // Leaves out the records of the start, so that what follows belongs to the stop alone.
      mark();
      stopper.stop();
      const auto stops = recorded(What::Stop);
      ASSERT_EQ(stops.size(), 1u);
      EXPECT_EQ(stops[0].channel, ch);
      mark();
      stopper.stop();   // the slot is empty now: nothing more to stop
      EXPECT_TRUE(since().empty());
    }
}

TEST_F(SfxTest, WorldNumbersPickTheirAmbience) {
  for (int w = 1; w <= 5; ++w) {
    SCOPED_TRACE(w);
    mark();
    sfx_mgr::start_world(w);
    EXPECT_EQ(sounds(), std::vector<std::string>{kAmbiences[w - 1].name});
    sfx_mgr::stop_world(w);
    EXPECT_EQ(sfx_mgr::ambient_channel(), -1);
  }
  mark();
  // 0 and 6 lie just outside worlds 1 to 5 and must do nothing at all, not even rewind.
  sfx_mgr::start_world(0);
  sfx_mgr::start_world(6);
  EXPECT_TRUE(since().empty());
}

TEST_F(SfxTest, MutedAmbienceStillRewindsAndKeepsTheSlot) {
  sfx_mgr::start_desert();
  const int ch = sfx_mgr::ambient_channel();
  mute(true);
  mark();
  // The desert sound holds the slot when the muted lava start comes. Lava's file is rewound but
  // not played, and the slot still names the desert's channel, so a later stop can reach it.
  sfx_mgr::start_lava();
  const auto s = since();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].what, What::Rewind);
  EXPECT_EQ(s[0].path, "sfx/lava.mp3");
  EXPECT_EQ(sfx_mgr::ambient_channel(), ch);
  EXPECT_TRUE(sounds().empty());
}

TEST_F(SfxTest, CaveLoopNeverLayersAndHasNoRewind) {
  sfx_mgr::start_cave();
  // The second start finds the loop already running and adds neither a record nor an event, which
  // is why one Play is expected for two calls.
  sfx_mgr::start_cave();
  const auto s = since();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].what, What::Play);
  EXPECT_EQ(s[0].path, "sfx/cave.mp3");
  EXPECT_EQ(s[0].loops, -1);
  EXPECT_EQ(sfx_mgr::cave_channel(), s[0].channel);
  EXPECT_EQ(sounds(), std::vector<std::string>{"start_cave"});

  mark();
  sfx_mgr::stop_cave();
  // The first stop emptied the cave's slot, so this one has no channel to stop.
  sfx_mgr::stop_cave();
  ASSERT_EQ(recorded(What::Stop).size(), 1u);
  EXPECT_EQ(sfx_mgr::cave_channel(), -1);

  mute(true);
  mark();
  sfx_mgr::start_cave();
  EXPECT_TRUE(since().empty());
  // A muted start must leave the slot empty. If it were marked as taken, the start after unmuting
  // would be ignored as a repeat.
  EXPECT_EQ(sfx_mgr::cave_channel(), -1);
  mute(false);
  sfx_mgr::start_cave();
  EXPECT_GE(sfx_mgr::cave_channel(), 0);
}

TEST_F(SfxTest, ThemeRewindsPlaysAndKeepsItsChannelAfterStop) {
  // Before the theme has ever started, stop does nothing.
  sfx::stop_bg_music();
  EXPECT_TRUE(since().empty());
  // -1 stands for a theme that has not been started yet.
  EXPECT_EQ(sfx::bg_sfx_channel(), -1);

  sfx::play_bg_music();
  auto s = since();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].what, What::Rewind);
  EXPECT_EQ(s[1].what, What::Play);
  EXPECT_EQ(s[1].path, "sfx/theme.mp3");
  EXPECT_EQ(s[1].loops, -1);
  const int ch = s[1].channel;
  EXPECT_EQ(sfx::bg_sfx_channel(), ch);
  EXPECT_EQ(sounds(), std::vector<std::string>{"play_bg_music"});

  // The channel stays remembered: each stop stops it again.
  for (int i = 0; i < 2; ++i) {
    mark();
    sfx::stop_bg_music();
    const auto stops = recorded(What::Stop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].channel, ch);
    // Unlike the ambient and cave slots, this one does not go back to -1 on stop, so a channel
    // number here does not prove that the theme is playing.
    EXPECT_EQ(sfx::bg_sfx_channel(), ch);
  }
}

TEST_F(SfxTest, MutingStopsTheThemeAndUnmutingStartsItFromTheBeginning) {
  sfx::play_bg_music();
  const int ch = sfx::bg_sfx_channel();
  // The menu's mute button: store true, stop.
  mute(true);
  mark();
  sfx::stop_bg_music();
  // The rewind comes before the muted check, so the log holds Stop and then Rewind, with no Play
  // and no event.
  sfx::play_bg_music();   // muted: rewinds only
  auto s = since();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].what, What::Stop);
  EXPECT_EQ(s[1].what, What::Rewind);
  EXPECT_EQ(sfx::bg_sfx_channel(), ch);
  EXPECT_TRUE(sounds().empty());
  // The unmute button: store false, play from the beginning.
  mute(false);
  mark();
  sfx::play_bg_music();
  s = since();
  ASSERT_EQ(s.size(), 2u);
  // The Rewind ahead of the Play is what makes the theme begin at its start and not where it was
  // stopped.
  EXPECT_EQ(s[0].what, What::Rewind);
  EXPECT_EQ(s[1].what, What::Play);
  EXPECT_EQ(sounds(), std::vector<std::string>{"play_bg_music"});
}

TEST_F(SfxTest, EveryStartReadsMutedAfresh) {
  sfx_mgr::coin();
  mute(true);
  sfx_mgr::coin();
  settings_mgr::putSetting("muted", false);
  sfx_mgr::coin();
  // Three calls give two events: the middle one was muted. Nothing is marked in between, so the
  // list covers the whole test.
  EXPECT_EQ(sounds(), (std::vector<std::string>{"coin", "coin"}));
  // The read leaves muted stored in the settings file.
  EXPECT_EQ(settingsFile()["muted"], nlohmann::json(false));
}

TEST_F(SfxTest, LoadingSetsFullVolumeOnceAndNothingPlays) {
  // SetUp has already loaded the module, and a second load is ignored, so the services are reset
  // first to make the next load a first one.
  game::reset_services(eng());
  // Any value other than 1.0 would do; it shows whether a load touches the volume.
  eng().audio().setMasterVolume(0.25);
  mark();
  sfx_mgr::load();
  EXPECT_DOUBLE_EQ(eng().audio().masterVolume(), 1.0);
  eng().audio().setMasterVolume(0.25);
  sfx_mgr::load();   // already loaded: nothing changes
  EXPECT_DOUBLE_EQ(eng().audio().masterVolume(), 0.25);
  EXPECT_TRUE(recorded(What::Play).empty());
  EXPECT_TRUE(sounds().empty());
}

}  // namespace
}  // namespace svc_test
