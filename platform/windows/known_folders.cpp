/*
 * Asks Windows for the user's folders and turns a failed or empty answer into nullopt, so callers
 * test the result and see no error code. The platform functions at the end just pass a folder id
 * to knownFolder. Data and cache get the same folder, so names used inside it must not clash.
 */
#ifdef _WIN32

#include "platform/windows/known_folders.h"

#include <string>

#include "platform/paths.h"
#include "platform/windows/handles.h"

namespace pelaso::platform {
namespace windows {

std::optional<std::filesystem::path> knownFolder(REFKNOWNFOLDERID id) {
  PWSTR raw = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
  const CoTaskMemory<wchar_t> path(raw);  // freed even when the call failed
  if (FAILED(result) || path == nullptr || *path == L'\0') return std::nullopt;
  return std::filesystem::path(path.get());
}

std::optional<std::filesystem::path> temporaryFolder() {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length == 0 || length >= buffer.size()) return std::nullopt;
  buffer.resize(length);
  while (buffer.size() > 3 && (buffer.back() == L'\\' || buffer.back() == L'/')) buffer.pop_back();
  return std::filesystem::path(buffer);
}

}  // namespace windows

// Settings roam with the user's profile; data and caches stay on this PC.
std::optional<std::filesystem::path> userConfigDir() {
  return windows::knownFolder(FOLDERID_RoamingAppData);
}
std::optional<std::filesystem::path> userDataDir() {
  return windows::knownFolder(FOLDERID_LocalAppData);
}
std::optional<std::filesystem::path> userCacheDir() {
  return windows::knownFolder(FOLDERID_LocalAppData);
}

}  // namespace pelaso::platform

#endif
