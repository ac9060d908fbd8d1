#include "platform/file_io.h"

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <climits>

namespace pelaso::platform {

#ifdef _WIN32

int openTruncated(const std::filesystem::path& path, int /*mode*/) {
  return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

long writeSome(int fd, const void* data, std::size_t size) {
  return ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

int closeFile(int fd) { return ::_close(fd); }

#else

int openTruncated(const std::filesystem::path& path, int mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
}

long writeSome(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

int closeFile(int fd) { return ::close(fd); }

#endif

}  // namespace pelaso::platform
