/*
 * Draws a random identifier, stores it through the caller's callbacks, and derives the label from
 * the host name. relayID reads first and saves only when nothing is stored; the final choice is
 * made inside the save callback, because another caller may store between the two calls.
 */
#include "relay/relay_identity.h"

#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstddef>
#include <system_error>

namespace pelaso::relay {

std::string newRelayID() {
  std::array<unsigned char, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // May return fewer bytes than asked or be interrupted by a signal, so each round asks only for
    // the rest.
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(got);
  }
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const unsigned char b : bytes) {
    // High half first: byte 0xa7 becomes "a7".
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

std::optional<std::string> systemHostName() {
  std::array<char, HOST_NAME_MAX + 1> name{};
  if (gethostname(name.data(), name.size()) != 0) return std::nullopt;
  // A name cut to fit may arrive without its terminator.
  name.back() = '\0';
  return std::string(name.data());
}

std::string relayLabel(const HostNameReader& hostName) {
  const auto name = hostName ? hostName() : systemHostName();
  return name && !name->empty() ? *name : "PC";
}

}  // namespace pelaso::relay
