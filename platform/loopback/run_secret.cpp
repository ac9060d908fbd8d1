/*
 * Makes a secret that can stand in a URL path, two hex digits for each random byte, and compares a
 * given one with it.
 */
#include "platform/loopback/run_secret.h"

#include <array>

#include "platform/random_bytes.h"

namespace pelaso::platform::loopback {

std::string randomSecret() {
  std::array<unsigned char, 24> bytes{};
  fillRandom(bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    // High half first: 0xa3 becomes "a3".
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

bool sameSecret(std::string_view given, std::string_view secret) {
  if (given.size() != secret.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < given.size(); ++i) {
    // A differing bit stays set in diff, whatever follows.
    diff |= static_cast<unsigned char>(given[i] ^ secret[i]);
  }
  return diff == 0;
}

}  // namespace pelaso::platform::loopback
