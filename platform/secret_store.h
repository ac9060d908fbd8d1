// The operating system's credential store (Secret Service on Linux).
#pragma once

#include <string>

namespace pelaso::platform {

// Every call may block for a short, bounded time; none throws. A store that is unavailable behaves
// as an empty one that forgets what it is given.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The secret stored for (service, account), or "" when there is none or the store fails.
  virtual std::string load(const std::string& service, const std::string& account) = 0;
  // Stores the secret; false when the store refused it.
  virtual bool store(const std::string& service, const std::string& account,
                     const std::string& secret) = 0;
  // Deletes the entry; true when it is gone afterwards (also when there was none).
  virtual bool remove(const std::string& service, const std::string& account) = 0;
};

}  // namespace pelaso::platform
