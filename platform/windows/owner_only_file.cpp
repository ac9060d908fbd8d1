/*
 * Creates folders and replaces files under an access list that names only the current user.
 * OwnerOnlySecurity builds that list from text, and withOwnerOnly keeps it alive while the
 * creating call runs, since the attributes only point to it. The list is given at creation, so
 * there is no moment when the new item has wider access.
 */
#ifdef _WIN32

#include "platform/windows/owner_only_file.h"

#include <windows.h>
// windows.h first: sddl.h needs its types.
#include <sddl.h>

#include <climits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/windows/handles.h"
#include "platform/windows/user_sid.h"
#include "platform/windows/wide_text.h"

namespace pelaso::platform::windows {
namespace {

std::error_code lastError() { return {static_cast<int>(GetLastError()), std::system_category()}; }

}  // namespace

OwnerOnlySecurity::OwnerOnlySecurity(bool folder) {
  // For a folder this gives D:P(A;OICI;FA;;;SID), for a file D:P(A;;FA;;;SID); OICI passes the
  // entry on to files and folders made inside.
  const std::wstring sddl =
      std::wstring(L"D:P(A;") + (folder ? L"OICI" : L"") + L";FA;;;" + currentUserSidText() + L")";
  PSECURITY_DESCRIPTOR raw = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &raw,
                                                            nullptr)) {
    throw std::runtime_error("security descriptor: " + systemMessage(GetLastError()));
  }
  descriptor_.reset(raw);
  attributes_.nLength = sizeof(attributes_);
  attributes_.lpSecurityDescriptor = raw;
  attributes_.bInheritHandle = FALSE;
}

std::error_code makeOwnerOnlyFolders(const std::filesystem::path& dir) {
  if (dir.empty()) return {};
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return {};
  // Outer folders come first: for C:\a\b it settles C:\a, then makes b. The recursion ends at an
  // existing folder, an empty path or a root, which is its own parent.
  if (auto parent = dir.parent_path(); parent != dir) {
    if (auto err = makeOwnerOnlyFolders(parent)) return err;
  }
  return withOwnerOnly(true, [&](SECURITY_ATTRIBUTES* security) -> std::error_code {
    if (CreateDirectoryW(dir.c_str(), security)) return {};
    // Saved before is_directory runs, as that makes system calls which can overwrite the last
    // error.
    const std::error_code err = lastError();
    // Made meanwhile by someone else is fine; a file in its place is not.
    std::error_code ignored;
    if (GetLastError() == ERROR_ALREADY_EXISTS && std::filesystem::is_directory(dir, ignored)) {
      return {};
    }
    return err;
  });
}

namespace {

std::error_code replaceFile(const std::filesystem::path& path, std::string_view bytes,
                            SECURITY_ATTRIBUTES* security) {
  // A new, unguessable name beside the target: never an existing file of someone else's.
  std::random_device random;
  std::filesystem::path temp;
  Handle file;
  for (int attempt = 0; !file; ++attempt) {
    temp = path;
    temp += L"." + std::to_wstring(random()) + L".tmp";
    file = makeHandle(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, security, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file && (GetLastError() != ERROR_FILE_EXISTS || attempt >= 8)) return lastError();
  }
  auto fail = [&] {
    // The error is read first because closing and deleting can change it. The handle is closed
    // before the delete, which its share mode of 0 would otherwise block.
    const std::error_code err = lastError();
    file.reset();
    DeleteFileW(temp.c_str());
    return err;
  };
  DWORD written = 0;
  if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    return fail();
  }
  if (!FlushFileBuffers(file.get())) return fail();
  // The move needs the file closed too, for the same reason.
  file.reset();
  if (!MoveFileExW(temp.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return fail();
  }
  return {};
}

}  // namespace

std::error_code writeOwnerOnlyFile(const std::filesystem::path& path, std::string_view bytes) {
  // WriteFile takes a 32-bit length: 4294967297 bytes would be cast to 1.
  if (bytes.size() > UINT_MAX) return std::make_error_code(std::errc::file_too_large);
  return withOwnerOnly(
      false, [&](SECURITY_ATTRIBUTES* security) { return replaceFile(path, bytes, security); });
}

}  // namespace pelaso::platform::windows

#endif
