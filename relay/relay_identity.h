// Who this relay is: a random identifier made once and kept in the settings, and a label (the
// host name) read anew at each use.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pelaso::relay {

// The two settings of the relay, as the app keeps them.
struct RelaySettings {
  std::string id;        // relay_id
  bool enabled = false;  // relay_enabled
};

// Reads the settings under the app's lock. Any thread.
using SettingsReader = std::function<RelaySettings()>;
using SettingsChange = std::function<void(RelaySettings&)>;
// Applies the change under the app's lock, writes the settings file outside it and returns the
// settings as they are right after the change. Any thread.
using SettingsSaver = std::function<RelaySettings(const SettingsChange&)>;

// The computer's name; nullopt when it cannot be read.
using HostNameReader = std::function<std::optional<std::string>()>;

// 32 lower-case hex digits of 16 bytes from the operating system's random source.
std::string newRelayID();

// The stored identifier, made and stored on first use. Two first callers at once both get the
// one that was stored first.
std::string relayID(const SettingsReader& read, const SettingsSaver& save);

// gethostname().
std::optional<std::string> systemHostName();

// The host name, or "PC" when it cannot be read or is empty.
std::string relayLabel(const HostNameReader& hostName);

}  // namespace pelaso::relay
