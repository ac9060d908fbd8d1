/*
 * Supplies the relay's identifier and label through callbacks that read and save settings or name
 * the host. A stored identifier is returned as it is, without a save; the label is worked out
 * afresh on each call.
 */
#include "relay/relay_identity.h"

#include <array>
#include <cstddef>

#include "platform/host_name.h"
#include "platform/random_bytes.h"

namespace pelaso::relay {

std::string newRelayID() {
  std::array<unsigned char, 16> bytes{};
  platform::fillRandom(bytes);
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const unsigned char b : bytes) {
    // High nibble first: byte 0x0a gives "0a", so 16 bytes make 32 digits, leading zeros kept.
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0f];
  }
  return hex;
}

std::string relayID(const SettingsReader& read, const SettingsSaver& save) {
  if (std::string stored = read().id; !stored.empty()) return stored;
  const std::string made = newRelayID();
  // Set only while still empty: a caller that stored first wins, and everyone returns its value.
  return save([&made](RelaySettings& s) {
           if (s.id.empty()) s.id = made;
         })
      .id;
}

std::optional<std::string> systemHostName() { return platform::hostName(); }

std::string relayLabel(const HostNameReader& hostName) {
  const auto name = hostName ? hostName() : systemHostName();
  // An empty host name counts as none.
  return name && !name->empty() ? *name : "PC";
}

}  // namespace pelaso::relay
