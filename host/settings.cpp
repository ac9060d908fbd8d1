/*
 * Turns the settings record into JSON and back and keeps it in one file. Loading lays the
 * recognised keys over a default record, so bad input costs only the fields it touches. Saving
 * builds an ordered object from the record, adds the foreign keys of the file on disk and replaces
 * that file whole. The page gets the object from toJson; the file gets the one from toFileJson,
 * which builds on it.
 */
#include "host/settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/paths.h"
#include "platform/private_files.h"

namespace pelaso {
namespace {

// A missing key or one of another type leaves `field` as the caller had it: {"email": 5} keeps the
// default "".
void readText(const nlohmann::json& object, const char* key, std::string& field) {
  if (auto it = object.find(key); it != object.end() && it->is_string()) {
    field = it->get<std::string>();
  }
}

}  // namespace

std::filesystem::path settingsPath() {
  auto base = platform::userConfigDir().value_or(std::filesystem::path("."));
  return base / "pelaso-chat" / "settings.json";
}

Settings loadSettings(const std::filesystem::path& path) {
  Settings settings;
  std::ifstream in(path, std::ios::binary);
  if (!in) return settings;
  std::stringstream text;
  text << in.rdbuf();
  // Without exceptions a syntax error gives a discarded value, which is no object either, so
  // broken text and a top-level array both end at the check below.
  auto object = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!object.is_object()) return settings;
  readText(object, "api_url", settings.api_url);
  readText(object, "email", settings.email);
  readText(object, "org_id", settings.org_id);
  readText(object, "device_jid", settings.device_jid);
  readText(object, "relay_id", settings.relay_id);
  if (auto it = object.find("relay_enabled"); it != object.end() && it->is_boolean()) {
    settings.relay_enabled = it->get<bool>();
  }
  readText(object, "update_published", settings.update_published);
  return settings;
}

namespace {

constexpr const char* kUpdatePublished = "update_published";

// The six keys the page sees.
nlohmann::ordered_json toJson(const Settings& settings) {
  // The ordered type keeps insertion order, where plain json would sort the keys, so these
  // assignments fix the order in the file and for the page.
  nlohmann::ordered_json object;
  object["api_url"] = settings.api_url;
  object["email"] = settings.email;
  object["org_id"] = settings.org_id;
  object["device_jid"] = settings.device_jid;
  object["relay_id"] = settings.relay_id;
  object["relay_enabled"] = settings.relay_enabled;
  return object;
}

// Every key the file holds for this version.
nlohmann::ordered_json toFileJson(const Settings& settings) {
  auto object = toJson(settings);
  if (!settings.update_published.empty()) object[kUpdatePublished] = settings.update_published;
  return object;
}

std::string dumpFile(const nlohmann::ordered_json& object) {
  // The replace handler writes U+FFFD for invalid UTF-8; the default handler would throw in the
  // middle of a save.
  return object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The record's keys followed by the keys of the file at `path` that this version does not know
// (written by a newer one), in their order; those of an unreadable file are lost.
std::string mergedText(const std::filesystem::path& path, const Settings& settings) {
  auto object = toFileJson(settings);
  std::ifstream in(path, std::ios::binary);
  if (!in) return dumpFile(object);
  std::stringstream text;
  text << in.rdbuf();
  const auto old = nlohmann::ordered_json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!old.is_object()) return dumpFile(object);
  // A default record is enough, as toJson writes its keys whatever their values. It leaves out
  // update_published, hence the separate test below: without it, a value the record has cleared
  // would come back from the old file.
  const auto known = toJson(Settings{});
  for (const auto& [key, value] : old.items()) {
    if (!known.contains(key) && key != kUpdatePublished) object[key] = value;
  }
  return dumpFile(object);
}

}  // namespace

std::string encodeSettings(const Settings& settings) { return dumpFile(toFileJson(settings)); }

std::string settingsJson(const Settings& settings) {
  return toJson(settings).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::error_code saveSettings(const std::filesystem::path& path, const Settings& settings) {
  // The folder comes first, since the first save finds none. The old file is then read for its
  // foreign keys before the replacement overwrites it.
  if (auto err = platform::makePrivateFolders(path.parent_path())) return err;
  // A crash mid-write never leaves a truncated settings file.
  return platform::replacePrivateFile(path, mergedText(path, settings));
}

}  // namespace pelaso
