// The refresh token's home on Windows: a generic credential in Credential Manager whose target
// name is "<service>:<account>" and whose secret is the token's bytes. Windows only.
#pragma once

#ifdef _WIN32

#include <string>

#include "platform/secret_store.h"

namespace pelaso::platform::windows {

class CredentialStore final : public SecretStore {
 public:
  std::string load(const std::string& service, const std::string& account) override;
  bool store(const std::string& service, const std::string& account,
             const std::string& secret) override;
  bool remove(const std::string& service, const std::string& account) override;

  // The credential's target name for (service, account).
  static std::string targetName(const std::string& service, const std::string& account);
};

}  // namespace pelaso::platform::windows

#endif
