// Audio: the silent recorder that headless runs and tests rely on, and the
// SDL_mixer back end on the dummy driver (and its fall-back when no device
// opens).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio.h"
#include "engine/log.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using What = AudioRecord::What;

// A short silent 16-bit mono WAV.
void writeWav(const fs::path& p, int samples = 2205) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t data = static_cast<std::uint32_t>(samples) * 2;
  f.write("RIFF", 4);
  u32(36 + data);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(22050);
  u32(44100);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(data);
  for (int i = 0; i < samples; ++i) u16(0);
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setConsoleEcho(false);
    takeEvents();
    dir = fs::temp_directory_path() /
          ("qm_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    writeWav(dir / "sfx/coin.wav");
    writeWav(dir / "sfx/theme.wav");
    writeWav(dir / "sfx/wind.wav");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
    setConsoleEcho(true);
  }
  fs::path dir;
};

TEST_F(AudioTest, MissingFilesLogOneLineAndPlayNothing) {
  for (auto make : {makeSilentAudio, makeMixerAudio}) {
    auto a = make(dir.string());
    takeEvents();
    EXPECT_EQ(a->loadSound("sfx/nope.mp3"), 0);
    EXPECT_EQ(takeEvents().console.size(), 1u);
    EXPECT_EQ(a->loadStream("sfx/nope.mp3"), 0);
    EXPECT_EQ(a->loadMusic("sfx/nope.mp3"), 0);
    takeEvents();
    EXPECT_EQ(a->play(0), -1);
    EXPECT_EQ(a->play(0, -1, 3), -1);
    EXPECT_EQ(a->play(12345), -1);
    a->rewind(0);
    a->stop(-1);
    a->stop(9999);
    EXPECT_FALSE(a->isPlaying(-1));
    EXPECT_TRUE(takeEvents().console.empty()) << "using a failed load is quiet";
  }
}

TEST_F(AudioTest, SilentRecordsWhatWasStartedAndStopped) {
  auto a = makeSilentAudio(dir.string());
  EXPECT_TRUE(a->isSilent());
  SoundId coin = a->loadSound("sfx/coin.wav");
  SoundId wind = a->loadStream("sfx/wind.wav");
  ASSERT_NE(coin, 0);
  ASSERT_NE(wind, 0);
  EXPECT_NE(coin, wind);
  EXPECT_EQ(a->loadSound("sfx/coin.wav"), coin) << "a second load shares the first";
  a->clearRecords();

  a->rewind(wind);
  const int ambient = a->play(wind, -1);
  EXPECT_GE(ambient, 0);
  EXPECT_TRUE(a->isPlaying(ambient));
  const int once = a->play(coin);
  EXPECT_GE(once, 0);
  EXPECT_NE(once, ambient) << "the endless loop holds its channel";
  EXPECT_FALSE(a->isPlaying(once)) << "a one-shot is over at once";
  a->stop(ambient);
  EXPECT_FALSE(a->isPlaying(ambient));

  const auto& r = a->records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].what, What::Rewind);
  EXPECT_EQ(r[0].path, "sfx/wind.wav");
  EXPECT_EQ(r[1].what, What::Play);
  EXPECT_EQ(r[1].loops, -1);
  EXPECT_EQ(r[1].channel, ambient);
  EXPECT_EQ(r[2].what, What::Play);
  EXPECT_EQ(r[2].sound, coin);
  EXPECT_EQ(r[2].loops, 0);
  EXPECT_EQ(r[3].what, What::Stop);
  EXPECT_EQ(r[3].channel, ambient);
  EXPECT_EQ(r[3].sound, wind) << "a stop names what it stopped";
  a->stop(ambient);
  EXPECT_EQ(a->records().back().sound, 0) << "stopping an idle channel stops nothing";
}

TEST_F(AudioTest, SilentChannelsFillLikeAMixer) {
  auto a = makeSilentAudio(dir.string());
  SoundId loop = a->loadSound("sfx/wind.wav");
  // A chosen channel is used as asked; "any" takes the lowest free one.
  EXPECT_EQ(a->play(loop, -1, 5), 5);
  EXPECT_EQ(a->play(loop, -1), 0);
  EXPECT_EQ(a->play(loop, -1), 1);
  EXPECT_EQ(a->play(loop, 0, Audio::kChannels), -1) << "no such channel";
  for (int i = 3; i < Audio::kChannels; ++i) a->play(loop, -1);   // 2..31 but 5
  EXPECT_EQ(a->play(loop, -1), -1) << "every channel busy";
  a->stop(1);
  EXPECT_EQ(a->play(loop, -1), 1) << "a stopped channel is free again";
  a->stopAll();
  for (int ch = 0; ch < Audio::kChannels; ++ch) EXPECT_FALSE(a->isPlaying(ch));
  EXPECT_EQ(a->records().back().what, What::StopAll);
}

TEST_F(AudioTest, SilentRecordStaysBoundedKeepingTheNewest) {
  auto a = makeSilentAudio(dir.string());
  SoundId coin = a->loadSound("sfx/coin.wav");
  for (int i = 0; i < 100000; ++i) a->play(coin);
  a->stop(3);
  EXPECT_LE(a->records().size(), 10000u);
  EXPECT_EQ(a->records().back().what, What::Stop);
  EXPECT_EQ(a->records()[a->records().size() - 2].what, What::Play);
}

TEST_F(AudioTest, SilentMusicUsesItsOwnChannel) {
  auto a = makeSilentAudio(dir.string());
  SoundId theme = a->loadMusic("sfx/theme.wav");
  SoundId wind = a->loadStream("sfx/wind.wav");
  EXPECT_EQ(a->play(theme, -1), Audio::kMusicChannel);
  const int ch = a->play(wind, -1);
  EXPECT_NE(ch, Audio::kMusicChannel);
  EXPECT_TRUE(a->isPlaying(Audio::kMusicChannel));
  a->stop(ch);
  EXPECT_TRUE(a->isPlaying(Audio::kMusicChannel)) << "stopping a stream leaves the music";
  a->stop(Audio::kMusicChannel);
  EXPECT_FALSE(a->isPlaying(Audio::kMusicChannel));
}

TEST_F(AudioTest, VolumeIsClampedAndRecorded) {
  for (auto make : {makeSilentAudio, makeMixerAudio}) {
    auto a = make(dir.string());
    EXPECT_DOUBLE_EQ(a->masterVolume(), 1);
    a->setMasterVolume(0.25);
    EXPECT_DOUBLE_EQ(a->masterVolume(), 0.25);
    a->setMasterVolume(7);
    EXPECT_DOUBLE_EQ(a->masterVolume(), 1);
    a->setMasterVolume(-1);
    EXPECT_DOUBLE_EQ(a->masterVolume(), 0);
    if (a->isSilent()) {
      EXPECT_EQ(a->records().back().what, What::Volume);
      EXPECT_DOUBLE_EQ(a->records().back().volume, 0);
    }
  }
}

// CTest runs with the dummy driver, which opens: the real mixer plays.
TEST_F(AudioTest, MixerPlaysLoopsOnChannelsAndStopsThem) {
  auto a = makeMixerAudio(dir.string());
  if (a->isSilent()) GTEST_SKIP() << "no audio device, not even the dummy driver";
  EXPECT_TRUE(a->records().empty());
  SoundId coin = a->loadSound("sfx/coin.wav");
  SoundId theme = a->loadMusic("sfx/theme.wav");
  ASSERT_NE(coin, 0);
  ASSERT_NE(theme, 0);
  const int ch = a->play(coin, -1);
  ASSERT_GE(ch, 0);
  ASSERT_LT(ch, Audio::kChannels);
  EXPECT_TRUE(a->isPlaying(ch));
  EXPECT_EQ(a->play(coin, 0, 7), 7);
  EXPECT_EQ(a->play(theme, -1), Audio::kMusicChannel);
  EXPECT_TRUE(a->isPlaying(Audio::kMusicChannel));
  a->rewind(theme);
  a->pauseAll();
  a->resumeAll();
  a->stop(ch);
  EXPECT_FALSE(a->isPlaying(ch));
  a->stopAll();
  EXPECT_FALSE(a->isPlaying(Audio::kMusicChannel));
  EXPECT_FALSE(a->isPlaying(7));
}

// The game's sounds are MP3: the mixer must decode them, as music and as
// whole sounds.
TEST_F(AudioTest, MixerDecodesTheGamesMp3s) {
  const fs::path res = QM_SOURCE_RES;
  if (!fs::exists(res / "sfx/coin.mp3") || !fs::exists(res / "sfx/theme.mp3"))
    GTEST_SKIP() << "the game's sounds are not built";
  auto a = makeMixerAudio(res.string());
  if (a->isSilent()) GTEST_SKIP() << "no audio device";
  takeEvents();
  EXPECT_NE(a->loadSound("sfx/coin.mp3"), 0);
  EXPECT_NE(a->loadStream("sfx/windy.mp3"), 0);
  EXPECT_NE(a->loadMusic("sfx/theme.mp3"), 0);
  EXPECT_TRUE(takeEvents().console.empty());
}

TEST_F(AudioTest, MixerFallsBackToSilentWithoutADevice) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  auto a = makeMixerAudio(dir.string());
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(a->isSilent());
  SoundId coin = a->loadSound("sfx/coin.wav");
  EXPECT_NE(coin, 0);
  EXPECT_GE(a->play(coin), 0);
}

}  // namespace
}  // namespace qm
