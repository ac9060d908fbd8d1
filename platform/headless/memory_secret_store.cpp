/*
 * Keeps secrets in a map keyed by service and account; the unavailable flag is checked first and
 * leaves the map alone, so earlier entries are back once it is cleared.
 */
#include "platform/headless/memory_secret_store.h"

namespace pelaso::platform {

std::string MemorySecretStore::load(const std::string& service, const std::string& account) {
  std::lock_guard lock(mu_);
  if (unavailable_) return {};
  auto it = entries_.find({service, account});
  // A missing entry and a stored empty secret look the same to the caller.
  return it == entries_.end() ? std::string() : it->second;
}

bool MemorySecretStore::store(const std::string& service, const std::string& account,
                              const std::string& secret) {
  std::lock_guard lock(mu_);
  if (unavailable_) return false;
  // Storing again under the same key replaces the old secret.
  entries_[{service, account}] = secret;
  return true;
}

bool MemorySecretStore::remove(const std::string& service, const std::string& account) {
  std::lock_guard lock(mu_);
  if (unavailable_) return false;
  entries_.erase({service, account});
  return true;
}

void MemorySecretStore::setUnavailable(bool unavailable) {
  std::lock_guard lock(mu_);
  unavailable_ = unavailable;
}

}  // namespace pelaso::platform
