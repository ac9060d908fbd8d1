/*
 * Keeps secrets as generic credentials, with one target string built from service and account as
 * the key for loading, storing and removing. Each operation converts that key to UTF-16 and gives
 * up with its failure value when that is not possible. Failed conversions and failed system calls
 * thus reach the caller as return values, not as exceptions.
 */
#ifdef _WIN32

#include "platform/windows/credential_store.h"

#include <windows.h>
// windows.h first: wincred.h needs its types.
#include <wincred.h>

#include <memory>
#include <stdexcept>

#include "platform/windows/wide_text.h"

namespace pelaso::platform::windows {
namespace {

struct CredentialFreer {
  void operator()(PCREDENTIALW credential) const { CredFree(credential); }
};
using Credential = std::unique_ptr<CREDENTIALW, CredentialFreer>;

// The target as UTF-16, or "" when the names cannot be converted (nothing is then stored).
std::wstring wideTarget(const std::string& service, const std::string& account) {
  try {
    return toWide(CredentialStore::targetName(service, account));
  } catch (const std::runtime_error&) {
    // targetName contains at least the colon, so an empty string can serve as the failure mark.
    return {};
  }
}

}  // namespace

std::string CredentialStore::targetName(const std::string& service, const std::string& account) {
  return service + ":" + account;
}

std::string CredentialStore::load(const std::string& service, const std::string& account) {
  const std::wstring target = wideTarget(service, account);
  if (target.empty()) return {};
  PCREDENTIALW raw = nullptr;
  if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &raw)) return {};
  // Owned from here on, so CredFree runs also when copying the blob throws.
  const Credential credential(raw);
  const auto* bytes = reinterpret_cast<const char*>(credential->CredentialBlob);
  // The blob is counted, not terminated: a secret with a zero byte inside comes back whole.
  return bytes == nullptr ? std::string() : std::string(bytes, credential->CredentialBlobSize);
}

bool CredentialStore::store(const std::string& service, const std::string& account,
                            const std::string& secret) {
  std::wstring target = wideTarget(service, account);
  std::wstring user;
  try {
    user = toWide(account);
  } catch (const std::runtime_error&) {
    return false;
  }
  // Checking the size first also keeps the cast to DWORD below from cutting it short.
  if (target.empty() || secret.size() > CRED_MAX_CREDENTIAL_BLOB_SIZE) return false;
  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = target.data();
  credential.UserName = user.data();
  credential.CredentialBlobSize = static_cast<DWORD>(secret.size());
  // CredWriteW only reads the blob.
  credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(secret.data()));
  // Kept on this PC for this user only; never roams with the profile.
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  return CredWriteW(&credential, 0) != FALSE;
}

bool CredentialStore::remove(const std::string& service, const std::string& account) {
  const std::wstring target = wideTarget(service, account);
  if (target.empty()) return false;
  if (CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) return true;
  // An entry that was not there counts as removed; other errors do not.
  return GetLastError() == ERROR_NOT_FOUND;
}

}  // namespace pelaso::platform::windows

#endif
