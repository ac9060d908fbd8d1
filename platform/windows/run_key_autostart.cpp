/*
 * Switches start at sign-in on and off through one value under the current user's registry hive,
 * which needs no administrator rights. Nothing is cached: each method opens the key anew with just
 * the access it needs, and Key closes it on every way out.
 */
#ifdef _WIN32

#include "platform/windows/run_key_autostart.h"

#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/windows/handles.h"
#include "platform/windows/wide_text.h"

namespace pelaso::platform::windows {

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// All three methods find the entry by this name; under a new name, entries already written would
// no longer be seen or removed.
constexpr const wchar_t* kValueName = L"PelasoChat";

// Registry calls return their error instead of setting GetLastError, so the status itself is
// passed in.
[[noreturn]] void throwStatus(LSTATUS status) {
  throw std::runtime_error(systemMessage(static_cast<unsigned long>(status)));
}

}  // namespace

bool RunKeyAutostart::enabled() const {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS) {
    return false;
  }
  Key key(raw);
  DWORD type = 0;
  if (RegQueryValueExW(key.get(), kValueName, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return type == REG_SZ || type == REG_EXPAND_SZ;
}

void RunKeyAutostart::enable(const std::filesystem::path& executable) {
  HKEY raw = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE,
                                   nullptr, &raw, nullptr);
  if (status != ERROR_SUCCESS) throwStatus(status);
  Key key(raw);
  // The quotes keep a path with spaces in one piece. For C:\a.exe the text has 19 characters, so
  // 20 with the NUL, or 40 bytes, are stored.
  const std::wstring data = L"\"" + executable.wstring() + L"\" --hidden";
  // REG_SZ data includes its terminating NUL.
  status =
      RegSetValueExW(key.get(), kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  if (status != ERROR_SUCCESS) throwStatus(status);
}

void RunKeyAutostart::disable() {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &raw) != ERROR_SUCCESS) {
    return;  // no key, nothing to remove
  }
  Key key(raw);
  const LSTATUS status = RegDeleteValueW(key.get(), kValueName);
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) throwStatus(status);
}

}  // namespace pelaso::platform::windows

#endif
