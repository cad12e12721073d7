// The settings store. The table is loaded lazily from settings.json in the
// documents directory, then kept in memory; every getSetting and putSetting
// rewrites the whole file (atomically: temporary file, then rename).
//
// Values the loader would refuse are never stored in the first place.
//
// Only a settings.json that does not exist at all is a first start. One that
// exists but cannot be read (no permission, a read error), is not a regular
// file (a directory, a FIFO, a device) or is larger than kMaxFileBytes is
// never opened for writing: one console line says so, the game plays from
// defaults in memory, and the file is left exactly as it was for this run.
//
// An existing file that cannot be used as the table (empty, truncated, not
// JSON, not an object) is treated as missing. Progress out of the range the
// game can reach (`level`, `on_deck` outside 1..36, `on_deck` above a stored
// `level`, `total` negative, not a whole number or beyond kMaxTotal) is
// clamped into it on load, with one line; everything else is kept. A whole object some of whose
// members the game cannot use (not a number or a boolean, or a known key
// holding the other kind) loses only those members: the progress in the rest
// is kept. Either way one console line says so and the old file is kept
// beside as settings.json.bad. A failed write logs one line and the game
// runs on with the table in memory.
#include "game/util/settings_mgr.h"

#include <algorithm>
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
  qm::Engine* eng = nullptr;             // bind(): whose documents directory
  bool hands_off = false;                // the file could not be read: never written this run
};

constexpr std::size_t kMaxFileBytes = 1 << 20;          // 1 MiB: far beyond any real table
constexpr int kFirstLevel = 1, kLastLevel = 36;         // 36: every level done
constexpr long long kMaxTotal = 9007199254740991LL;     // 2^53 - 1: exact in any JSON reader

Store& store() {
  static Store s;
  return s;
}

std::string documents_dir() {
  Store& s = store();
  if (!s.dirOverride.empty()) return s.dirOverride;
  if (s.eng) return s.eng->files().documentsDir();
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

// Brings `key` (a number, if present) into [lo, hi] as a whole number.
// Returns true when the stored value changed.
bool clamp_whole(nlohmann::json& t, const char* key, long long lo, long long hi) {
  auto it = t.find(key);
  if (it == t.end() || !it->is_number()) return false;
  long long v;
  if (it->is_number_unsigned()) {
    const auto u = it->get<unsigned long long>();
    v = u > static_cast<unsigned long long>(hi) ? hi : static_cast<long long>(u);
  } else if (it->is_number_integer()) {
    v = it->get<long long>();
  } else {
    const double d = std::floor(it->get<double>());
    v = d < static_cast<double>(lo) ? lo : d > static_cast<double>(hi) ? hi : static_cast<long long>(d);
  }
  v = std::clamp(v, lo, hi);
  const nlohmann::json want = v;
  if (*it == want) return false;   // 5.0 and 5 are the same level
  *it = want;
  return true;
}

// Progress the game can never reach is brought into range, in one line.
void clamp_progress(nlohmann::json& t) {
  std::string keys;
  auto note = [&keys](bool changed, const char* key) {
    if (changed) keys += (keys.empty() ? "\"" : ", \"") + std::string(key) + "\"";
  };
  const nlohmann::json before = t;
  note(clamp_whole(t, "level", kFirstLevel, kLastLevel), "level");
  // The level being played is never beyond the highest one reached (when
  // that is stored; an absent one is the game's to default).
  long long deckMax = kLastLevel;
  if (auto lv = t.find("level"); lv != t.end() && lv->is_number()) deckMax = static_cast<long long>(lv->get<double>());
  note(clamp_whole(t, "on_deck", kFirstLevel, deckMax), "on_deck");
  note(clamp_whole(t, "total", 0, kMaxTotal), "total");
  if (keys.empty()) return;
  std::string was;
  for (const char* k : {"level", "on_deck", "total"}) {
    if (!before.contains(k) || before[k] == t[k]) continue;
    was += std::string(was.empty() ? "" : ", ") + k + " " + before[k].dump() + " -> " + t[k].dump();
  }
  qm::log("settings", "settings.json holds progress out of range (" + was + "); brought into range");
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
  s.hands_off = false;
  qm::Files::Read read = qm::Files::readSmallFile(path, kMaxFileBytes);
  using Status = qm::Files::Read::Status;
  if (read.status == Status::Missing) return;   // first start: an empty table, nothing written yet
  if (read.status != Status::Ok) {
    // Someone's progress may be in there: never write over it this run.
    s.hands_off = true;
    qm::log("settings", path + " " + read.why +
                            "; playing from defaults, and the file is left as it is");
    return;
  }
  const std::string* text = &read.text;
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  std::string why = text->empty() ? std::string("is empty") : reject_reason(j);
  std::string misfits = why.empty() ? drop_misfits(j) : std::string();
  if (why.empty()) clamp_progress(j);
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
  if (s.hands_off) return;   // said once, at load
  const std::string path = settings_path(s.loadedFrom);
  // A failed write is told by the file layer, once while it keeps failing
  // the same way (a full disk); the table stays in memory either way.
  qm::Files::writeTextAtomic(path, t.dump());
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

void bind(qm::Engine* eng) { store().eng = eng; }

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
