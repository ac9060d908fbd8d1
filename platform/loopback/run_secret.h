// This run's secrets for the loopback servers: random hex from the system's source, compared in
// a time that does not tell how much of one matched.
#pragma once

#include <string>
#include <string_view>

namespace pelaso::platform::loopback {

// 48 hex digits (24 random bytes). Throws std::system_error when the system gives none.
std::string randomSecret();

// True when `given` is exactly `secret`, without an early exit.
bool sameSecret(std::string_view given, std::string_view secret);

}  // namespace pelaso::platform::loopback
