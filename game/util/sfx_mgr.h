// Music and sound effects. Every start reads `muted` afresh.
#pragma once

namespace qm {
class Engine;
}

namespace sfx {   // the theme, owned by start-up
void load();             // load "sfx/theme.mp3" (start-up)
void play_bg_music();
void stop_bg_music();
int bg_sfx_channel();    // channel the theme was last started on; -1 before the first start
int theme_sfx();         // the theme's stream (a qm::SoundId); 0 before load() or if it failed
void reset();            // forget the theme and its channel (start-up, tests)
}  // namespace sfx

namespace sfx_mgr {
void load();             // loads the 20 files once; also on first use of any operation
void start_wind();   void stop_wind();
void start_jungle(); void stop_jungle();
void start_desert(); void stop_desert();
void start_crows();  void stop_crows();
void start_lava();   void stop_lava();
void start_cave();   void stop_cave();
void touch(); void release(); void fireball(); void coin(); void creak(); void trumpet();
void gate(); void key(); void crunch(); void squish(); void ding(); void die();
void skrell(); void harp();
// The world ambience pair for a world 1..5 (wind, jungle, desert, crows, lava).
void start_world(int world);
void stop_world(int world);

int ambient_channel();   // the shared slot of the five world ambiences; -1 when empty
int cave_channel();      // the cave-loop slot; -1 when empty
void reset();            // forget the loaded files and empty both slots (start-up, tests)
// The engine whose audio both `sfx` and `sfx_mgr` play on (null: none;
// game::reset_services() gives it).
void bind(qm::Engine* eng);
}  // namespace sfx_mgr
