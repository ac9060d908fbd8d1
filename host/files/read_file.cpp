/*
 * Reads and writes whole files through descriptors and turns failures into errors built from
 * operation, path and system reason. Reads go through RegularFile, which opens first and then
 * inspects the open descriptor. Writes go through Fd, which closes on an early throw.
 */
#include "host/files/read_file.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "platform/file_io.h"
#include "service/error.h"

namespace pelaso::files {
namespace {

// The error number comes in as a value, so a caller can save errno before a clean-up call changes
// it.
Error systemError(const char* op, const std::string& path, int error) {
  return Error(std::string(op) + " " + path + ": " + std::generic_category().message(error));
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) platform::closeFile(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now; false with errno set when closing failed.
  bool close() {
    const int fd = fd_;
    // Cleared before closing, so the destructor does not close the same number again, even when
    // closing failed.
    fd_ = -1;
    return platform::closeFile(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

RegularFile::RegularFile(const std::string& path, const char* op) : path_(path) {
  // Never waits: a FIFO with no writer would otherwise hold the thread in open().
  fd_ = platform::openForReading(platform::pathFromUtf8(path));
  if (fd_ < 0) throw systemError(op, path, errno);
  platform::FileKind kind{};
  if (platform::fileKind(fd_, kind, size_) != 0) {
    const int error = errno;
    // A throwing constructor gets no destructor call, so the descriptor must be closed by hand
    // here, after errno was saved.
    platform::closeFile(fd_);
    throw systemError(op, path, error);
  }
  if (kind != platform::FileKind::Regular) {
    platform::closeFile(fd_);
    throw systemError(op, path, kind == platform::FileKind::Folder ? EISDIR : EINVAL);
  }
}

RegularFile::~RegularFile() { platform::closeFile(fd_); }

std::string RegularFile::readUpTo(std::int64_t limit) {
  // One byte past the limit shows an oversized file: for 5242880 at most 5242881 bytes are read.
  const auto most = static_cast<std::size_t>(limit) + 1;
  std::string bytes;
  // The size is just a hint for the reservation, kept between 0 and `most`.
  bytes.reserve(std::min(most, static_cast<std::size_t>(std::max<std::int64_t>(size_, 0))));
  char buffer[1 << 16];
  while (bytes.size() < most) {
    const long n = platform::readSome(fd_, buffer, std::min(sizeof buffer, most - bytes.size()));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw systemError("read", path_, errno);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

void requireRegularFile(const std::string& path, const char* op) { RegularFile(path, op); }

std::string readText(const std::string& path) {
  RegularFile file(path, "stat");
  if (file.size() > kReadTextLimit) throw Error("file terlalu besar (maks 5 MB)");
  // The size can change after the look-up: what is read is bounded all the same.
  std::string bytes = file.readUpTo(kReadTextLimit);
  if (static_cast<long long>(bytes.size()) > kReadTextLimit) {
    throw Error("file terlalu besar (maks 5 MB)");
  }
  return bytes;
}

void writeText(const std::string& path, const std::string& text) {
  Fd fd(platform::openTruncated(platform::pathFromUtf8(path), 0644));
  if (fd.get() < 0) throw systemError("open", path, errno);
  // A write may take part of the data: 4 of 10 bytes leave 6 for the next round. Empty text skips
  // the loop and leaves an empty file.
  std::string_view rest = text;
  while (!rest.empty()) {
    const long n = platform::writeSome(fd.get(), rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw systemError("write", path, errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  // Closed explicitly because the destructor drops the result, and a late write error can first
  // show up here.
  if (!fd.close()) throw systemError("close", path, errno);
}

}  // namespace pelaso::files
