// The theme (table `sfx`) and the ambiences and one-shot effects (`sfx_mgr`).
//
// Every operation that starts a sound reads `muted` (default false) from the
// settings store first and starts nothing while it is true. A sound that
// really starts is recorded by its operation name in the run's event record.
#include "game/util/sfx_mgr.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "game/util/services.h"
#include "game/util/settings.h"

namespace {

constexpr int kNoChannel = -1;

bool muted() { return setting::muted(); }

qm::Engine* g_engine = nullptr;   // sfx_mgr::bind()

qm::Audio& audio() {
  if (!g_engine) {
    std::fprintf(stderr, "sfx: a sound was asked for before the game's start gave the services an engine\n");
    std::abort();
  }
  return g_engine->audio();
}

// Play `s` (loops -1 endless, 0 once); records `name` when it really started.
int start(const char* name, qm::SoundId s, int loops) {
  const int ch = audio().play(s, loops);
  if (ch >= 0) qm::recordEvent(event_list::kSounds, name);
  return ch;
}

// ---- theme ----
struct Theme {
  const qm::Audio* owner = nullptr;   // the audio back end the id belongs to
  qm::SoundId stream = 0;             // theme_sfx
  int channel = kNoChannel;           // bg_sfx_channel
};
Theme& theme() {
  static Theme t;
  return t;
}

// ---- sfx_mgr ----
enum Snd {
  kWind, kJungle, kDesert, kCrows, kLava, kCave, kTouch, kRelease, kFire, kCoin, kCreak,
  kTrumpet, kGate, kKey, kCrunch, kSquish, kDing, kDie, kSkrell, kHarp, kCount
};
struct File {
  const char* path;
  bool stream;
};
constexpr std::array<File, kCount> kFiles = {{
    {"sfx/windy.mp3", true},  {"sfx/jungle.mp3", true},  {"sfx/desert.mp3", true},
    {"sfx/crows.mp3", true},  {"sfx/lava.mp3", true},    {"sfx/cave.mp3", false},
    {"sfx/touch.mp3", false}, {"sfx/release.mp3", false}, {"sfx/fire.mp3", false},
    {"sfx/coin.mp3", false},  {"sfx/creak.mp3", false},  {"sfx/trumpet.mp3", false},
    {"sfx/gate.mp3", false},  {"sfx/key.mp3", false},    {"sfx/crunch.mp3", false},
    {"sfx/squish.mp3", false}, {"sfx/ding.mp3", false},  {"sfx/die.mp3", false},
    {"sfx/skrell.mp3", true}, {"sfx/harp.mp3", false},
}};

struct Mgr {
  const qm::Audio* owner = nullptr;   // null: not loaded
  std::array<qm::SoundId, kCount> ids{};
  int ambient = kNoChannel;
  int cave = kNoChannel;
};
Mgr& mgr() {
  static Mgr m;
  return m;
}

// The loaded ids, loading the 20 files on first use (again after the audio
// back end changed, as it does between test runs).
Mgr& loaded() {
  Mgr& m = mgr();
  if (m.owner != &audio()) sfx_mgr::load();
  return m;
}

void start_ambience(const char* name, Snd which) {
  Mgr& m = loaded();
  audio().rewind(m.ids[which]);
  if (muted()) return;
  const int ch = start(name, m.ids[which], -1);
  if (ch >= 0) m.ambient = ch;
}

void stop_ambience() {
  Mgr& m = loaded();
  if (m.ambient == kNoChannel) return;
  audio().stop(m.ambient);
  m.ambient = kNoChannel;
}

void once(const char* name, Snd which) {
  Mgr& m = loaded();
  if (!muted()) start(name, m.ids[which], 0);
}

}  // namespace

namespace sfx {

void load() {
  Theme& t = theme();
  t.owner = &audio();
  t.stream = audio().loadMusic("sfx/theme.mp3");   // streamed as the one music track
  t.channel = kNoChannel;
}

void play_bg_music() {
  Theme& t = theme();
  if (t.owner != &audio()) load();
  audio().rewind(t.stream);   // also when muted
  if (muted()) return;        // the remembered channel keeps its old value
  const int ch = start("play_bg_music", t.stream, -1);
  if (ch >= 0) t.channel = ch;
}

void stop_bg_music() {
  Theme& t = theme();
  if (t.owner != &audio()) return;   // never started with this back end
  // The channel stays remembered: a later stop stops the same channel again.
  if (t.channel != kNoChannel) audio().stop(t.channel);
}

int bg_sfx_channel() { return theme().owner == &audio() ? theme().channel : kNoChannel; }

int theme_sfx() { return theme().owner == &audio() ? theme().stream : 0; }

void reset() { theme() = Theme{}; }

}  // namespace sfx

namespace sfx_mgr {

void load() {
  Mgr& m = mgr();
  if (m.owner == &audio()) return;   // once per run
  m = Mgr{};
  for (int i = 0; i < kCount; ++i)
    m.ids[i] = kFiles[i].stream ? audio().loadStream(kFiles[i].path) : audio().loadSound(kFiles[i].path);
  m.owner = &audio();
  audio().setMasterVolume(1.0);
}

void start_wind() { start_ambience("start_wind", kWind); }
void start_jungle() { start_ambience("start_jungle", kJungle); }
void start_desert() { start_ambience("start_desert", kDesert); }
void start_crows() { start_ambience("start_crows", kCrows); }
void start_lava() { start_ambience("start_lava", kLava); }
// The five stops are one action: they stop whichever ambience is playing.
void stop_wind() { stop_ambience(); }
void stop_jungle() { stop_ambience(); }
void stop_desert() { stop_ambience(); }
void stop_crows() { stop_ambience(); }
void stop_lava() { stop_ambience(); }

void start_cave() {
  Mgr& m = loaded();
  if (muted() || m.cave != kNoChannel) return;   // never layers a second loop
  const int ch = start("start_cave", m.ids[kCave], -1);
  if (ch >= 0) m.cave = ch;
}

void stop_cave() {
  Mgr& m = loaded();
  if (m.cave == kNoChannel) return;
  audio().stop(m.cave);
  m.cave = kNoChannel;
}

void touch() { once("touch", kTouch); }
void release() { once("release", kRelease); }
void fireball() { once("fireball", kFire); }
void coin() { once("coin", kCoin); }
void creak() { once("creak", kCreak); }
void trumpet() { once("trumpet", kTrumpet); }
void gate() { once("gate", kGate); }
void key() { once("key", kKey); }
void crunch() { once("crunch", kCrunch); }
void squish() { once("squish", kSquish); }
void ding() { once("ding", kDing); }
void die() { once("die", kDie); }
void skrell() { once("skrell", kSkrell); }
void harp() { once("harp", kHarp); }

void start_world(int world) {
  switch (world) {
    case 1: start_wind(); break;
    case 2: start_jungle(); break;
    case 3: start_desert(); break;
    case 4: start_crows(); break;
    case 5: start_lava(); break;
    default: break;
  }
}

void stop_world(int world) {
  if (world >= 1 && world <= 5) stop_ambience();
}

int ambient_channel() { return mgr().owner == &audio() ? mgr().ambient : kNoChannel; }
int cave_channel() { return mgr().owner == &audio() ? mgr().cave : kNoChannel; }

void reset() { mgr() = Mgr{}; }

void bind(qm::Engine* eng) { g_engine = eng; }

}  // namespace sfx_mgr
