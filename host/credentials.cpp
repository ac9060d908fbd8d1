/*
 * Maps a base address and token onto load, store and remove calls of the credential store, doing
 * nothing without a base, which would leave the entry without an account.
 */
#include "host/credentials.h"

namespace pelaso {

std::string loadRefreshToken(platform::SecretStore& store, const std::string& base) {
  if (base.empty()) return {};
  return store.load(kCredentialService, base);
}

void saveRefreshToken(platform::SecretStore& store, const std::string& base,
                      const std::string& token) {
  if (base.empty()) return;
  if (token.empty()) {
    store.remove(kCredentialService, base);
  } else {
    store.store(kCredentialService, base, token);
  }
}

}  // namespace pelaso
