/*
 * Reads the file afresh on each call instead of caching it, so instances on one path see each
 * other's saves. The public methods take the lock and `load` does not, because the mutex is not
 * recursive.
 */
#include "tests/relay/support/settings_file.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace pelaso::test {

relay::RelaySettings SettingsFile::load() const {
  std::ifstream in(path_);
  // With exceptions off, a missing or malformed file parses to a discarded value, which is no
  // object, so default settings come back.
  const auto json = nlohmann::json::parse(in, nullptr, false);
  relay::RelaySettings settings;
  if (!json.is_object()) return settings;
  settings.id = json.value("relay_id", "");
  settings.enabled = json.value("relay_enabled", false);
  return settings;
}

relay::RelaySettings SettingsFile::read() {
  std::lock_guard lock(mu_);
  return load();
}

relay::RelaySettings SettingsFile::save(const relay::SettingsChange& change) {
  std::lock_guard lock(mu_);
  relay::RelaySettings settings = load();
  const std::string before = settings.id;
  change(settings);
  if (settings.id != before) ++idWrites_;
  std::ofstream(path_)
      << nlohmann::json{{"relay_id", settings.id}, {"relay_enabled", settings.enabled}}.dump();
  return settings;
}

int SettingsFile::idWrites() const {
  std::lock_guard lock(mu_);
  return idWrites_;
}

}  // namespace pelaso::test
