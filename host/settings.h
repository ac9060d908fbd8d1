// The persisted choices of the user: settings.json in the user's configuration folder.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace pelaso {

struct Settings {
  std::string api_url;
  std::string email;
  std::string org_id;
  std::string device_jid;
  std::string relay_id;
  bool relay_enabled = false;
  // The publication time of the newest release manifest accepted ("" for none): a manifest
  // published earlier is a replay and refused.
  std::string update_published;

  bool operator==(const Settings&) const = default;
};

// <config folder>/pelaso-chat/settings.json; "./pelaso-chat/settings.json" when the folder is
// unknown.
std::filesystem::path settingsPath();

// The record in the file; the empty record when it is missing or unreadable or not JSON. Fields of
// the wrong type stay empty, unknown keys are ignored. Never fails.
Settings loadSettings(const std::filesystem::path& path);

// Writes the six keys in order, then "update_published" unless it is empty, then every key of
// the old file this version does not know, as it was; indented by two blanks, no trailing line
// end. The folder is made owner-only (0700) and the file owner read/write (0600). The old file
// is replaced atomically.
std::error_code saveSettings(const std::filesystem::path& path, const Settings& settings);

// The file's text for a record (the known keys only).
std::string encodeSettings(const Settings& settings);
// The six keys as a compact JSON object, in file order (what the page receives).
std::string settingsJson(const Settings& settings);

}  // namespace pelaso
