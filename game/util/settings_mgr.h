// The persistent key/value store, mirrored to "settings.json" in the
// documents directory after every access.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace qm {
class Engine;
}

namespace settings_mgr {

// The engine whose documents directory holds settings.json (null: none;
// game::reset_services() gives it). Does not forget the table.
void bind(qm::Engine* eng);

// Stored value of `key`; when absent, `def` is stored first and returned.
// Rewrites the whole file on every call.
nlohmann::json getSetting(const std::string& key, const nlohmann::json& def);
// Store `value` under `key`; rewrites the whole file.
void putSetting(const std::string& key, const nlohmann::json& value);

// Typed reads (same storing rule as getSetting; a stored value of the wrong
// type reads as `def` without changing what is stored).
int getInt(const std::string& key, int def);
long long getLong(const std::string& key, long long def);
bool getBool(const std::string& key, bool def);

void load_settings();
void save_settings();

// The whole table (loads if needed; no write). For the automation state.
nlohmann::json table();
// Forget the in-memory table so the next access loads the file again (tests).
void unload_for_tests();
// Keep settings.json in `dir` instead of the engine's documents directory
// (empty: back to the engine's, or the current directory without one).
// Forgets the table. For tools and tests that run without an engine.
void set_documents_dir(const std::string& dir);

}  // namespace settings_mgr
