// The Windows side of platform/private_files.h: owner-only ACLs (platform/windows/
// owner_only_file.h) in place of modes.
#ifdef _WIN32

#include "platform/private_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>

#include "platform/random_bytes.h"
#include "platform/windows/known_folders.h"
#include "platform/windows/owner_only_file.h"

namespace pelaso::platform {
namespace {

using windows::withOwnerOnly;

std::error_code lastError() { return {static_cast<int>(GetLastError()), std::system_category()}; }

// A real folder here: no file, and no link or junction that would lead elsewhere.
bool isPlainFolder(const std::filesystem::path& dir) {
  const DWORD attributes = GetFileAttributesW(dir.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

std::error_code makePrivateFolders(const std::filesystem::path& dir) {
  return windows::makeOwnerOnlyFolders(dir);
}

std::error_code replacePrivateFile(const std::filesystem::path& path, std::string_view bytes) {
  return windows::writeOwnerOnlyFile(path, bytes);
}

std::error_code preparePrivateFolder(const std::filesystem::path& dir) {
  // Made owner-only here, or found: the user's temporary folder is theirs alone, so a folder of
  // that name there is one of theirs.
  return withOwnerOnly(true, [&](SECURITY_ATTRIBUTES* security) -> std::error_code {
    if (!CreateDirectoryW(dir.c_str(), security) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return lastError();
    }
    if (!isPlainFolder(dir)) return std::make_error_code(std::errc::file_exists);
    return {};
  });
}

std::optional<std::filesystem::path> privateRuntimeFolder() { return windows::temporaryFolder(); }

std::error_code makeUniquePrivateFolder(const std::filesystem::path& parent,
                                        std::string_view prefix, std::filesystem::path& made) {
  return withOwnerOnly(true, [&](SECURITY_ATTRIBUTES* security) -> std::error_code {
    for (int attempt = 0;; ++attempt) {
      // Unguessable: the system's random source, as mkdtemp's six characters on Linux.
      std::array<unsigned char, 6> random{};
      fillRandom(random);
      std::string name(prefix);
      for (const unsigned char byte : random)
        name += "0123456789abcdefghijklmnopqrstuvwxyz"[byte % 36];
      made = parent / name;
      if (CreateDirectoryW(made.c_str(), security)) return {};
      if (GetLastError() != ERROR_ALREADY_EXISTS || attempt >= 16) return lastError();
    }
  });
}

int createNewFile(const std::filesystem::path& path, int /*mode*/) {
  HANDLE file = INVALID_HANDLE_VALUE;
  const std::error_code made = withOwnerOnly(false, [&](SECURITY_ATTRIBUTES* security) {
    file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, security, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return file == INVALID_HANDLE_VALUE ? lastError() : std::error_code();
  });
  if (made) {
    errno = made.value() == ERROR_FILE_EXISTS || made.value() == ERROR_ALREADY_EXISTS ? EEXIST
            : made.value() == ERROR_ACCESS_DENIED                                     ? EACCES
            : made.value() == ERROR_PATH_NOT_FOUND                                    ? ENOENT
                                                                                      : EIO;
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) CloseHandle(file);
  return fd;
}

}  // namespace pelaso::platform

#endif
