// The session's refresh token in the system credential store, under the service "pelaso-chat" and
// the service's base address as the account.
#pragma once

#include <string>

#include "platform/secret_store.h"

namespace pelaso {

inline constexpr const char* kCredentialService = "pelaso-chat";

// The stored token, or "" when there is none, the base is "" or the store fails.
std::string loadRefreshToken(platform::SecretStore& store, const std::string& base);

// Stores a non-empty token, deletes the entry for an empty one; nothing for an empty base.
// Failures of the store are ignored: the session then lasts only for this run.
void saveRefreshToken(platform::SecretStore& store, const std::string& base,
                      const std::string& token);

}  // namespace pelaso
