// Audio: streams (decoded while they play) and sounds (loaded whole), played
// once or endlessly on channels. Two back ends: SDL_mixer, and a silent one
// that records what was started and stopped (headless runs and tests).
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace qm {

using SoundId = int;   // 0 = failed to load

struct AudioRecord {
  enum class What { Play, Stop, Rewind, StopAll, Volume } what;
  SoundId sound = 0;
  int channel = -1;
  int loops = 0;        // -1 endless
  std::string path;
  double volume = 1;
};

class Audio {
 public:
  virtual ~Audio() = default;
  // Paths relative to the resource directory. A missing or unreadable file
  // logs one line and returns 0; playing 0 does nothing and returns -1.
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
};

// Opens SDL_mixer; falls back to the silent back end (logged) when no audio
// device can be opened.
std::unique_ptr<Audio> makeMixerAudio(const std::string& resourceDir);
std::unique_ptr<Audio> makeSilentAudio(const std::string& resourceDir);

}  // namespace qm
