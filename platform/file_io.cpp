/*
 * Puts one interface over the two systems' descriptor calls, with a branch for Windows and one for
 * the rest; a changed signature has to change in both. Opening hands out a plain int that nothing
 * here records, so whoever opened it must close it. Reads and writes make a single call each and
 * may move fewer bytes than asked, so callers loop on the returned count.
 */
#include "platform/file_io.h"

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>

#include <stdexcept>

#include "platform/windows/wide_text.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <climits>

namespace pelaso::platform {

#ifdef _WIN32

std::filesystem::path pathFromUtf8(std::string_view utf8) {
  try {
    return std::filesystem::path(windows::toWide(utf8));
  } catch (const std::runtime_error&) {
    return std::filesystem::path(std::wstring(utf8.begin(), utf8.end()));
  }
}

std::string utf8FromPath(const std::filesystem::path& path) {
  try {
    return windows::toUtf8(path.native());
  } catch (const std::runtime_error&) {
    // Reached when toUtf8 throws; this conversion goes through the narrow code page, so the result
    // need not be UTF-8.
    return path.string();
  }
}

int openTruncated(const std::filesystem::path& path, int /*mode*/) {
  // Without _O_BINARY the C runtime would write every "\n" as "\r\n".
  return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

long writeSome(int fd, const void* data, std::size_t size) {
  // _write takes an unsigned count but returns an int, hence the cap: asked for 3221225472 bytes,
  // one call writes at most 2147483647.
  return ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

int closeFile(int fd) { return ::_close(fd); }

int openForReading(const std::filesystem::path& path) {
  return ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

long readSome(int fd, void* data, std::size_t size) {
  return ::_read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

int fileKind(int fd, FileKind& kind, std::int64_t& size) {
  struct _stat64 st {};
  if (::_fstat64(fd, &st) != 0) return -1;
  kind = (st.st_mode & _S_IFMT) == _S_IFREG   ? FileKind::Regular
         : (st.st_mode & _S_IFMT) == _S_IFDIR ? FileKind::Folder
                                              : FileKind::Other;
  size = static_cast<std::int64_t>(st.st_size);
  return 0;
}

#else

std::filesystem::path pathFromUtf8(std::string_view utf8) { return std::filesystem::path(utf8); }

std::string utf8FromPath(const std::filesystem::path& path) { return path.native(); }

int openTruncated(const std::filesystem::path& path, int mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
}

long writeSome(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

int closeFile(int fd) { return ::close(fd); }

int openForReading(const std::filesystem::path& path) {
  // O_NONBLOCK stays set on the descriptor, so reading an empty FIFO that has a writer gives -1
  // with EAGAIN.
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

long readSome(int fd, void* data, std::size_t size) { return ::read(fd, data, size); }

int fileKind(int fd, FileKind& kind, std::int64_t& size) {
  struct stat st {};
  // Asks the descriptor, not the path, so a rename after opening cannot change the answer. On
  // failure kind and size stay untouched.
  if (::fstat(fd, &st) != 0) return -1;
  kind = S_ISREG(st.st_mode)   ? FileKind::Regular
         : S_ISDIR(st.st_mode) ? FileKind::Folder
                               : FileKind::Other;
  size = static_cast<std::int64_t>(st.st_size);
  return 0;
}

#endif

}  // namespace pelaso::platform
