// Audio: streams (decoded while they play) and sounds (loaded whole), played
// once or endlessly on channels. Two back ends: SDL_mixer, and a silent one
// that records what was started and stopped (headless runs and tests).
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace qm {

using SoundId = int;   // 0 = failed to load

// One entry of the silent back end's record. For Stop, `sound` and `path`
// name the endless sound the channel held (0 and empty when it held none).
struct AudioRecord {
  enum class What { Play, Stop, Rewind, StopAll, Volume, Load, Pause, Resume } what;
  SoundId sound = 0;
  int channel = -1;
  int loops = 0;        // -1 endless
  std::string path;
  double volume = 1;
};

class Audio {
 public:
  static constexpr int kChannels = 32;          // mixing channels 0..31
  static constexpr int kMusicChannel = 1000;    // the music track's pseudo channel

  virtual ~Audio() = default;
  // Paths relative to the resource directory. A missing or unreadable file
  // logs one line and returns 0; playing 0 does nothing and returns -1.
  // Loading the same path twice gives the same id.
  //
  // loadMusic: the one long track that streams from its file (the theme);
  // it plays on kMusicChannel, one music track at a time. Streams and
  // sounds play on the mixing channels and may overlap freely.
  virtual SoundId loadMusic(const std::string& path) = 0;
  virtual SoundId loadStream(const std::string& path) = 0;
  virtual SoundId loadSound(const std::string& path) = 0;
  // Play: loops -1 = endless, 0 = once. channel -1 = any free channel.
  // Returns the channel used, or -1.
  virtual int play(SoundId s, int loops = 0, int channel = -1) = 0;
  virtual void stop(int channel) = 0;     // no-op for -1 or idle channels
  virtual void stopAll() = 0;
  virtual void rewind(SoundId s) = 0;     // next play starts at the beginning
  virtual bool isPlaying(int channel) const = 0;
  virtual void setMasterVolume(double v) = 0;   // 0..1
  virtual double masterVolume() const = 0;
  virtual void pauseAll() = 0;            // app in background
  virtual void resumeAll() = 0;
  // Recording back end only; empty for SDL_mixer.
  virtual const std::vector<AudioRecord>& records() const;
  virtual void clearRecords() {}
  virtual bool isSilent() const { return false; }
};

// Opens SDL_mixer; falls back to the silent back end (logged) when no audio
// device can be opened.
//
// The silent back end checks that files exist (so a missing file behaves as
// with SDL_mixer) and keeps channels as SDL_mixer would, except that it
// knows no lengths: a sound played once is over at once (its channel is
// free again), an endless one holds its channel until stopped.
std::unique_ptr<Audio> makeMixerAudio(const std::string& resourceDir);
std::unique_ptr<Audio> makeSilentAudio(const std::string& resourceDir);

}  // namespace qm
