// The settings store. The table is loaded lazily from settings.json in the
// documents directory, then kept in memory; every getSetting and putSetting
// rewrites the whole file (atomically: temporary file, then rename).
//
// Values the loader would refuse are never stored in the first place.
//
// An existing file that cannot be used as the table (empty, truncated, not
// JSON, not an object) is treated as missing. A whole object some of whose
// members the game cannot use (not a number or a boolean, or a known key
// holding the other kind) loses only those members: the progress in the rest
// is kept. Either way one console line says so and the old file is kept
// beside as settings.json.bad. A failed write logs one line and the game
// runs on with the table in memory.
#include "game/util/settings_mgr.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"

namespace settings_mgr {

namespace {

struct Store {
  std::optional<nlohmann::json> table;   // absent until the first access
  std::string loadedFrom;                // documents dir the table belongs to
  std::string dirOverride;               // set_documents_dir()
};

Store& store() {
  static Store s;
  return s;
}

std::string documents_dir() {
  Store& s = store();
  if (!s.dirOverride.empty()) return s.dirOverride;
  if (qm::Engine::exists()) return qm::engine().files().documentsDir();
  return ".";
}

std::string settings_path(const std::string& dir) { return dir + "/settings.json"; }

// The kind of value each key of the game holds; other keys may hold either.
enum class KeyKind { Boolean, Number, Either };
KeyKind kind_of(const std::string& key) {
  static const char* const kNumbers[] = {"on_deck", "level", "total", "coins", "keys", "cherries",
                                         "apples", "gems", "deaths", "die_cnt_on_this_screen"};
  if (key == "muted") return KeyKind::Boolean;
  for (const char* k : kNumbers)
    if (key == k) return KeyKind::Number;
  return KeyKind::Either;
}

bool value_fits(const std::string& key, const nlohmann::json& v) {
  if (v.is_number_float() && !std::isfinite(v.get<double>())) return false;
  switch (kind_of(key)) {
    case KeyKind::Boolean: return v.is_boolean();
    case KeyKind::Number: return v.is_number();
    case KeyKind::Either: return v.is_boolean() || v.is_number();
  }
  return false;
}

// Why `j` cannot be the settings table at all, or empty when it is an object.
std::string reject_reason(const nlohmann::json& j) {
  if (j.is_discarded()) return "is not valid JSON";
  if (!j.is_object()) return "is not a JSON object";
  return {};
}

// Removes the members of object `j` that the game could not use and returns
// their keys, in key order, as one quoted list ("" when all fit).
std::string drop_misfits(nlohmann::json& j) {
  std::string keys;
  for (auto it = j.begin(); it != j.end();) {
    if (value_fits(it.key(), it.value())) {
      ++it;
      continue;
    }
    keys += (keys.empty() ? "\"" : ", \"") + it.key() + "\"";
    it = j.erase(it);
  }
  return keys;
}

// The table, loaded if absent (or if it was loaded for another documents dir).
nlohmann::json& ensure_loaded() {
  Store& s = store();
  if (!s.table || s.loadedFrom != documents_dir()) load_settings();
  return *s.table;
}

}  // namespace

void load_settings() {
  Store& s = store();
  const std::string dir = documents_dir();
  const std::string path = settings_path(dir);
  s.loadedFrom = dir;
  s.table = nlohmann::json::object();
  std::optional<std::string> text = qm::Files::readText(path);
  if (!text) return;   // first start: an empty table, nothing written yet
  if (!qm::Files::exists(path)) {   // a directory or device in its place: nothing to keep aside
    qm::log("settings", "settings.json is not a regular file; starting from defaults");
    return;
  }
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  std::string why = text->empty() ? std::string("is empty") : reject_reason(j);
  std::string misfits = why.empty() ? drop_misfits(j) : std::string();
  if (why.empty() && misfits.empty()) {
    s.table = std::move(j);
    return;
  }
  // The copy aside must be on disk before any rewrite of settings.json can
  // replace the old file: flushes are deferred and give no order between
  // the two paths, so wait for it here (once, at start-up).
  const bool kept = qm::Files::copyFile(path, path + ".bad") && qm::Files::flushWrites();
  const std::string aside = kept ? " (the old file is kept as settings.json.bad)" : "";
  if (!why.empty()) {
    qm::log("settings", "settings.json " + why + "; starting from defaults" + aside);
    return;
  }
  // A whole object with a few unusable members: the rest of the progress is
  // kept, and only those members go back to their defaults.
  s.table = std::move(j);
  qm::log("settings", "settings.json holds values of the wrong type under " + misfits +
                          "; those go back to their defaults" + aside);
}

void save_settings() {
  Store& s = store();
  nlohmann::json& t = ensure_loaded();
  const std::string path = settings_path(s.loadedFrom);
  const std::size_t linesBefore = qm::events().console.size();
  if (qm::Files::writeTextAtomic(path, t.dump())) return;
  // One line per failed write: the file layer's own, or ours if it said nothing.
  if (qm::events().console.size() == linesBefore)
    qm::log("settings", "could not write " + path + "; settings are kept in memory only");
}

// A value the loader would refuse is never stored, so the file always stays
// loadable: the caller is told once on the console and the table is unchanged.
static bool refuse(const std::string& key, const nlohmann::json& v) {
  if (value_fits(key, v)) return false;
  qm::log("settings", "not storing " + v.dump() + " under \"" + key + "\": wrong type");
  return true;
}

nlohmann::json getSetting(const std::string& key, const nlohmann::json& def) {
  nlohmann::json& t = ensure_loaded();
  if (!t.contains(key)) {
    if (refuse(key, def)) return def;
    t[key] = def;
  }
  nlohmann::json value = t[key];   // copied before the save, which may reload nothing
  save_settings();
  return value;
}

void putSetting(const std::string& key, const nlohmann::json& value) {
  nlohmann::json& t = ensure_loaded();
  if (refuse(key, value)) return;
  t[key] = value;
  save_settings();
}

long long getLong(const std::string& key, long long def) {
  const nlohmann::json v = getSetting(key, def);
  if (v.is_number_integer() || v.is_number_unsigned()) {
    if (v.is_number_unsigned() &&
        v.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
      return def;
    return v.get<long long>();
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return def;
    return static_cast<long long>(std::floor(d));
  }
  return def;
}

int getInt(const std::string& key, int def) {
  const long long v = getLong(key, def);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return def;
  return static_cast<int>(v);
}

bool getBool(const std::string& key, bool def) {
  const nlohmann::json v = getSetting(key, def);
  return v.is_boolean() ? v.get<bool>() : def;
}

nlohmann::json table() { return ensure_loaded(); }

void unload_for_tests() {
  Store& s = store();
  s.table.reset();
  s.loadedFrom.clear();
}

void set_documents_dir(const std::string& dir) {
  unload_for_tests();
  store().dirOverride = dir;
}

}  // namespace settings_mgr
