/*
 * Ties each game key to a type and a default, and passes every access on to settings_mgr, keeping
 * no state here. Getters are not plain reads: getSetting saves the whole table even when the key
 * exists, so calling one every frame would be costly. Setters check no range; progress is clamped
 * only when the file is loaded.
 */
#include "game/util/settings.h"

#include "game/util/settings_mgr.h"

namespace setting {

int on_deck() { return settings_mgr::getInt(kOnDeck, 1); }
void set_on_deck(int n) { settings_mgr::putSetting(kOnDeck, n); }
int level() { return settings_mgr::getInt(kLevel, 1); }
void set_level(int n) { settings_mgr::putSetting(kLevel, n); }
// Uses getLong because the loader accepts totals up to 2^53 - 1, and getInt would return the
// default for one beyond int.
long long total() { return settings_mgr::getLong(kTotal, 0); }
void set_total(long long points) { settings_mgr::putSetting(kTotal, points); }
int deaths() { return settings_mgr::getInt(kDeaths, 0); }
void set_deaths(int n) { settings_mgr::putSetting(kDeaths, n); }
int die_cnt_on_this_screen() { return settings_mgr::getInt(kDieCntOnThisScreen, 0); }
void set_die_cnt_on_this_screen(int n) { settings_mgr::putSetting(kDieCntOnThisScreen, n); }
bool muted() { return settings_mgr::getBool(kMuted, false); }
void set_muted(bool on) { settings_mgr::putSetting(kMuted, on); }

int coins() { return settings_mgr::getInt(kCoins, 0); }
void set_coins(int n) { settings_mgr::putSetting(kCoins, n); }
int cherries() { return settings_mgr::getInt(kCherries, 0); }
void set_cherries(int n) { settings_mgr::putSetting(kCherries, n); }
int apples() { return settings_mgr::getInt(kApples, 0); }
void set_apples(int n) { settings_mgr::putSetting(kApples, n); }
int gems() { return settings_mgr::getInt(kGems, 0); }
void set_gems(int n) { settings_mgr::putSetting(kGems, n); }
int keys() { return settings_mgr::getInt(kKeys, 0); }
void set_keys(int n) { settings_mgr::putSetting(kKeys, n); }

}  // namespace setting
