// Whole local files in and out, with the system's error texts. Only regular files are read: a
// path naming a device, a FIFO or a socket (or a link to one) is refused without waiting on it.
#pragma once

#include <cstdint>
#include <string>

namespace pelaso::files {

inline constexpr long long kReadTextLimit = 5 * 1024 * 1024;

// A regular file opened once for reading; what is checked and read is that one descriptor.
class RegularFile {
 public:
  // Throws pelaso::Error "<op> <path>: <reason>": the system's text when it cannot be opened,
  // "Is a directory" for a folder, "Invalid argument" for anything else that is not a regular
  // file. Opening never waits (a FIFO without a writer opens at once and is then refused).
  RegularFile(const std::string& path, const char* op);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  std::int64_t size() const { return size_; }
  // The bytes from the start, at most limit + 1 of them: a result longer than `limit` means the
  // file holds more than that. Throws "read <path>: <reason>".
  std::string readUpTo(std::int64_t limit);

 private:
  std::string path_;
  int fd_ = -1;
  std::int64_t size_ = 0;
};

// Throws as RegularFile does when the path is not a regular file that can be opened for reading.
void requireRegularFile(const std::string& path, const char* op);

// ReadText: the bytes as they are (no character-set conversion); a file above 5 MiB fails with
// "file terlalu besar (maks 5 MB)".
std::string readText(const std::string& path);

// Creates or replaces the file (mode 644 for a new one, as the user's mask allows) with the bytes.
void writeText(const std::string& path, const std::string& text);

}  // namespace pelaso::files
