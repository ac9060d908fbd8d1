// The POSIX side of platform/private_files.h; Windows has platform/windows/private_files.cpp.
#include "platform/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace pelaso::platform {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// Closes a file descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::error_code makePrivateFolders(const std::filesystem::path& dir) {
  // Ends the recursion for relative paths: "a/b" leads to "a", whose parent is the empty path.
  if (dir.empty()) return {};
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return {};
  // A root folder is its own parent, so this test keeps the recursion from going on forever.
  if (auto parent = dir.parent_path(); parent != dir) {
    if (auto err = makePrivateFolders(parent)) return err;
  }
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return lastError();
  return {};
}

std::error_code replacePrivateFile(const std::filesystem::path& path, std::string_view bytes) {
  // The temporary file sits in the target's own folder because rename cannot cross file systems.
  // For "/c/settings" the pattern is "/c/.settings.XXXXXX"; mkstemp fills in the X's in place, so
  // `temp` then holds the name that unlink and rename need.
  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  Fd file{::mkstemp(temp.data())};
  if (file.fd < 0) return lastError();
  // The error comes in by value, so errno is read before unlink can overwrite it.
  auto fail = [&](int err) {
    ::unlink(temp.c_str());
    return std::error_code(err, std::generic_category());
  };
  if (::fchmod(file.fd, 0600) != 0) return fail(errno);
  // write may take fewer bytes than asked, so each round goes on from what is done; a call
  // interrupted by a signal is repeated.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, or a crash could leave the new name on a file whose bytes never
  // reached the disk.
  if (::fsync(file.fd) != 0) return fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  return {};
}

std::error_code preparePrivateFolder(const std::filesystem::path& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return lastError();
  struct stat st {};
  // lstat looks at a link itself, not its target, so a link fails the S_ISDIR test below.
  if (::lstat(dir.c_str(), &st) != 0) return lastError();
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    return std::make_error_code(std::errc::file_exists);
  }
  // Any group or other bit triggers the chmod: 0750 & 077 is 050, while 0700 gives 0.
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return lastError();
  return {};
}

std::optional<std::filesystem::path> privateRuntimeFolder() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (value == nullptr || value[0] != '/') return std::nullopt;
  struct stat st {};
  // Unlike preparePrivateFolder, this changes nothing: a folder open to others is turned down, not
  // tightened.
  if (::lstat(value, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0) {
    return std::nullopt;
  }
  return std::filesystem::path(value);
}

std::error_code makeUniquePrivateFolder(const std::filesystem::path& parent,
                                        std::string_view prefix, std::filesystem::path& made) {
  std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp picks a name nobody holds and makes the folder with mode 0700.
  const bool ok = ::mkdtemp(pattern.data()) != nullptr;
  made = pattern;
  return ok ? std::error_code() : lastError();
}

int createNewFile(const std::filesystem::path& path, int mode) {
  // The process's umask still applies to `mode`: 0644 under a umask of 077 makes a 0600 file.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

}  // namespace pelaso::platform
