// Audio back ends: SDL_mixer, and the silent recorder (see audio.h).
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>

#include "engine/asset_probe.h"
#include "engine/log.h"

namespace qm {

const std::vector<AudioRecord>& Audio::records() const {
  static const std::vector<AudioRecord> kNone;
  return kNone;
}

namespace {

std::string joinPath(const std::string& dir, const std::string& path) {
  if (dir.empty() || (!path.empty() && path[0] == '/')) return path;
  return (std::filesystem::path(dir) / path).string();
}

enum class Kind { Music, Stream, Sound };

// ---- silent -----------------------------------------------------------------

class SilentAudio final : public Audio {
 public:
  explicit SilentAudio(std::string dir) : dir_(std::move(dir)) {}

  SoundId loadMusic(const std::string& p) override { return load(p, Kind::Music); }
  SoundId loadStream(const std::string& p) override { return load(p, Kind::Stream); }
  SoundId loadSound(const std::string& p) override { return load(p, Kind::Sound); }

  int play(SoundId s, int loops, int channel) override {
    if (s <= 0 || s > static_cast<int>(sounds_.size())) return -1;
    const Entry& e = sounds_[static_cast<std::size_t>(s - 1)];
    int ch = -1;
    if (e.kind == Kind::Music) {
      ch = kMusicChannel;
      music_ = loops < 0 ? s : 0;
    } else if (channel >= 0 && channel < kChannels) {
      ch = channel;
    } else if (channel < 0) {
      for (int i = 0; i < kChannels; ++i)
        if (!busy_[static_cast<std::size_t>(i)]) { ch = i; break; }
    }
    if (ch < 0) return -1;
    if (ch != kMusicChannel) busy_[static_cast<std::size_t>(ch)] = loops < 0 ? s : 0;
    record({AudioRecord::What::Play, s, ch, loops, e.path, volume_});
    return ch;
  }

  void stop(int channel) override {
    SoundId was = 0;   // the endless sound the channel held, if any
    if (channel == kMusicChannel) {
      was = music_;
      music_ = 0;
    } else if (channel >= 0 && channel < kChannels) {
      was = busy_[static_cast<std::size_t>(channel)];
      busy_[static_cast<std::size_t>(channel)] = 0;
    } else {
      return;
    }
    record({AudioRecord::What::Stop, was, channel, 0, was ? sounds_[static_cast<std::size_t>(was - 1)].path : "",
            volume_});
  }

  void stopAll() override {
    busy_.fill(0);
    music_ = 0;
    record({AudioRecord::What::StopAll, 0, -1, 0, {}, volume_});
  }

  void rewind(SoundId s) override {
    if (s <= 0 || s > static_cast<int>(sounds_.size())) return;
    record(
        {AudioRecord::What::Rewind, s, -1, 0, sounds_[static_cast<std::size_t>(s - 1)].path, volume_});
  }

  bool isPlaying(int channel) const override {
    if (channel == kMusicChannel) return music_ != 0;
    return channel >= 0 && channel < kChannels && busy_[static_cast<std::size_t>(channel)] != 0;
  }

  void setMasterVolume(double v) override {
    volume_ = std::clamp(v, 0.0, 1.0);
    record({AudioRecord::What::Volume, 0, -1, 0, {}, volume_});
  }
  double masterVolume() const override { return volume_; }
  void pauseAll() override { record({AudioRecord::What::Pause, 0, -1, 0, {}, volume_}); }
  void resumeAll() override {
    record({AudioRecord::What::Resume, 0, -1, 0, {}, volume_});
  }
  const std::vector<AudioRecord>& records() const override { return records_; }
  void clearRecords() override { records_.clear(); }
  bool isSilent() const override { return true; }

 private:
  struct Entry {
    std::string path;
    Kind kind;
  };

  SoundId load(const std::string& path, Kind kind) {
    for (std::size_t i = 0; i < sounds_.size(); ++i)
      if (sounds_[i].path == path && sounds_[i].kind == kind) return static_cast<SoundId>(i + 1);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(joinPath(dir_, path), ec)) {
      reportAssetFailure(path, "is missing");
      log("audio", "cannot load \"" + path + "\": no such file");
      return 0;
    }
    sounds_.push_back({path, kind});
    SoundId id = static_cast<SoundId>(sounds_.size());
    record({AudioRecord::What::Load, id, -1, 0, path, volume_});
    return id;
  }

  std::string dir_;
  std::vector<Entry> sounds_;
  std::array<SoundId, kChannels> busy_{};   // endless sound on each channel, or 0
  SoundId music_ = 0;
  double volume_ = 1;
  std::vector<AudioRecord> records_;

  // The record is for tests and short runs; a long headless run keeps only
  // the newest entries so it cannot grow without bound.
  static constexpr std::size_t kMaxRecords = 8192;
  void record(AudioRecord r) {
    if (records_.size() >= kMaxRecords)
      records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
    records_.push_back(std::move(r));
  }
};

// ---- SDL_mixer --------------------------------------------------------------

// While the audio device is probed, the sound libraries' own messages to
// standard error (a missing sound card makes the ALSA library print a dozen
// lines) are caught (CaughtStderr, engine/log.h) and passed on as debug
// lines: --verbose shows them, a normal run shows only our one line about
// playing silently.

class MixerAudio final : public Audio {
 public:
  explicit MixerAudio(std::string dir) : dir_(std::move(dir)) {}

  // Opens the device; false (logged) when there is none.
  bool open() {
    std::string why;
    {
      CaughtStderr quiet("audio");
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no audio: ") + SDL_GetError();
      } else {
        subsystem_ = true;
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
          why = std::string("cannot open the audio device: ") + Mix_GetError();
        else
          opened_ = true;
      }
    }
    if (!opened_) {
      log("audio", why);
      return false;
    }
    Mix_AllocateChannels(kChannels);
    return true;
  }

  ~MixerAudio() override {
    if (opened_) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
    }
    for (Entry& e : sounds_) {
      if (e.chunk) Mix_FreeChunk(e.chunk);
      if (e.music) Mix_FreeMusic(e.music);
    }
    if (opened_) Mix_CloseAudio();
    if (subsystem_) {
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  SoundId loadMusic(const std::string& p) override { return load(p, Kind::Music); }
  SoundId loadStream(const std::string& p) override { return load(p, Kind::Stream); }
  SoundId loadSound(const std::string& p) override { return load(p, Kind::Sound); }

  int play(SoundId s, int loops, int channel) override {
    Entry* e = entry(s);
    if (!e) return -1;
    if (e->music) {
      if (Mix_PlayMusic(e->music, loops < 0 ? -1 : loops + 1) != 0) {
        log("audio", "cannot play \"" + e->path + "\": " + Mix_GetError());
        return -1;
      }
      return kMusicChannel;
    }
    if (channel >= kChannels) return -1;
    int ch = Mix_PlayChannel(channel < 0 ? -1 : channel, e->chunk, loops < 0 ? -1 : loops);
    return ch < 0 ? -1 : ch;
  }

  void stop(int channel) override {
    if (channel == kMusicChannel)
      Mix_HaltMusic();
    else if (channel >= 0 && channel < kChannels)
      Mix_HaltChannel(channel);
  }

  void stopAll() override {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }

  void rewind(SoundId s) override {
    // Chunks always start from their beginning; music rewinds in place.
    Entry* e = entry(s);
    if (e && e->music && Mix_PlayingMusic()) Mix_RewindMusic();
  }

  bool isPlaying(int channel) const override {
    if (channel == kMusicChannel) return Mix_PlayingMusic() != 0;
    return channel >= 0 && channel < kChannels && Mix_Playing(channel) != 0;
  }

  void setMasterVolume(double v) override {
    volume_ = std::clamp(v, 0.0, 1.0);
    const int mv = static_cast<int>(volume_ * MIX_MAX_VOLUME + 0.5);
    Mix_MasterVolume(mv);
    Mix_VolumeMusic(mv);
  }
  double masterVolume() const override { return volume_; }
  void pauseAll() override {
    Mix_Pause(-1);
    Mix_PauseMusic();
  }
  void resumeAll() override {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }

 private:
  struct Entry {
    std::string path;
    Kind kind;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
  };

  Entry* entry(SoundId s) {
    if (s <= 0 || s > static_cast<int>(sounds_.size())) return nullptr;
    return &sounds_[static_cast<std::size_t>(s - 1)];
  }

  SoundId load(const std::string& path, Kind kind) {
    for (std::size_t i = 0; i < sounds_.size(); ++i)
      if (sounds_[i].path == path && sounds_[i].kind == kind) return static_cast<SoundId>(i + 1);
    const std::string full = joinPath(dir_, path);
    Entry e{path, kind};
    // Opened as a stream so SDL_mixer tells the format from the content, not
    // the name: a looping sound ships as Ogg Vorbis under its ".mp3" name.
    // Both loaders close the stream, on failure too.
    if (SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb")) {
      if (kind == Kind::Music)
        e.music = Mix_LoadMUS_RW(rw, 1);
      else
        e.chunk = Mix_LoadWAV_RW(rw, 1);
    }
    if (!e.music && !e.chunk) {
      reportAssetFailure(path, std::string("cannot be decoded: ") + Mix_GetError());
      log("audio", "cannot load \"" + path + "\": " + Mix_GetError());
      return 0;
    }
    sounds_.push_back(e);
    return static_cast<SoundId>(sounds_.size());
  }

  std::string dir_;
  std::vector<Entry> sounds_;
  double volume_ = 1;
  bool subsystem_ = false, opened_ = false;
};

}  // namespace

std::unique_ptr<Audio> makeSilentAudio(const std::string& resourceDir) {
  return std::make_unique<SilentAudio>(resourceDir);
}

std::unique_ptr<Audio> makeMixerAudio(const std::string& resourceDir) {
  auto mixer = std::make_unique<MixerAudio>(resourceDir);
  if (mixer->open()) return mixer;
  mixer.reset();
  log("audio", "playing silently");
  return makeSilentAudio(resourceDir);
}

}  // namespace qm
