#include "host/files/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "service/error.h"

namespace pelaso::files {
namespace {

Error systemError(const char* op, const std::string& path, int error) {
  return Error(std::string(op) + " " + path + ": " + std::generic_category().message(error));
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now; false with errno set when closing failed.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

std::string readWholeFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw systemError("open", path, errno);
  std::string bytes;
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  }
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) return bytes;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw systemError("read", path, errno);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string readText(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw systemError("stat", path, errno);
  if (st.st_size > kReadTextLimit) throw Error("file terlalu besar (maks 5 MB)");
  return readWholeFile(path);
}

void writeText(const std::string& path, const std::string& text) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) throw systemError("open", path, errno);
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd.get(), rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw systemError("write", path, errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (!fd.close()) throw systemError("close", path, errno);
}

}  // namespace pelaso::files
