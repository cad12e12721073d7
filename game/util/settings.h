// Typed access to each key of the settings table (settings_mgr keeps the
// table and its file). A read of a key that is absent stores the default
// given here first, as settings_mgr::getSetting does; a stored value of the
// wrong type reads as that default.
#pragma once

namespace setting {

// The key names, as the settings file and the automation state spell them.
inline constexpr const char* kOnDeck = "on_deck";
inline constexpr const char* kLevel = "level";
inline constexpr const char* kTotal = "total";
inline constexpr const char* kDeaths = "deaths";
inline constexpr const char* kDieCntOnThisScreen = "die_cnt_on_this_screen";
inline constexpr const char* kMuted = "muted";
inline constexpr const char* kCoins = "coins";
inline constexpr const char* kCherries = "cherries";
inline constexpr const char* kApples = "apples";
inline constexpr const char* kGems = "gems";
inline constexpr const char* kKeys = "keys";

// The level to play next, 1..35 (36 once the last chest is taken); default 1.
int on_deck();
void set_on_deck(int n);
// The furthest level reached; default 1.
int level();
void set_level(int n);
// The score over every exit; default 0.
long long total();
void set_total(long long points);
// Deaths since the picker (back to 0 past 100), and deaths on this screen; default 0.
int deaths();
void set_deaths(int n);
int die_cnt_on_this_screen();
void set_die_cnt_on_this_screen(int n);
// Every sound is off; default false.
bool muted();
void set_muted(bool on);

// The carried counts, one key each (play::Counts reads and writes all five;
// default 0).
int coins();
void set_coins(int n);
int cherries();
void set_cherries(int n);
int apples();
void set_apples(int n);
int gems();
void set_gems(int n);
int keys();
void set_keys(int n);

}  // namespace setting
