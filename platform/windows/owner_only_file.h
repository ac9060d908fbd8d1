// Files and folders only the signed-in user can open: a protected DACL with one entry, the
// user's SID with full access (what mode 0700/0600 is on Linux). Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "platform/windows/handles.h"

namespace pelaso::platform::windows {

// Security attributes with a protected DACL (nothing inherited from the parent) granting the
// current user full access and no one else anything; a folder's hands it on to what is made
// inside. For CreateFileW, CreateDirectoryW, CreateNamedPipeW.
class OwnerOnlySecurity {
 public:
  // Throws std::runtime_error with the system's text.
  explicit OwnerOnlySecurity(bool folder);
  SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

 private:
  LocalMemory<void> descriptor_;
  SECURITY_ATTRIBUTES attributes_{};
};

// Runs `make` with owner-only security attributes (for a folder or a file) and returns its error,
// or the Win32 error of making the attributes.
template <typename Make>
std::error_code withOwnerOnly(bool folder, Make make) {
  std::optional<OwnerOnlySecurity> security;
  try {
    security.emplace(folder);
  } catch (const std::runtime_error&) {
    return {static_cast<int>(GetLastError()), std::system_category()};
  }
  return make(security->attributes());
}

// Makes `dir` and every missing parent owner-only; folders that exist keep their ACLs.
// Returns the Win32 error (system_category) of the first failure.
std::error_code makeOwnerOnlyFolders(const std::filesystem::path& dir);

// Replaces `path` with `bytes` atomically: an owner-only temporary file beside it is written and
// flushed, then moved over the old file (MoveFileExW, replace existing, write through). A failure
// leaves the old file as it was and removes the temporary one.
std::error_code writeOwnerOnlyFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace pelaso::platform::windows

#endif
