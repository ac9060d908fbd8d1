// A credential store in memory, for tests and the browser mode.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/secret_store.h"

namespace pelaso::platform {

class MemorySecretStore final : public SecretStore {
 public:
  std::string load(const std::string& service, const std::string& account) override;
  bool store(const std::string& service, const std::string& account,
             const std::string& secret) override;
  bool remove(const std::string& service, const std::string& account) override;
  // A store that refuses every write and finds nothing, like an unavailable keyring.
  void setUnavailable(bool unavailable);

 private:
  std::mutex mu_;
  bool unavailable_ = false;
  std::map<std::pair<std::string, std::string>, std::string> entries_;
};

}  // namespace pelaso::platform
