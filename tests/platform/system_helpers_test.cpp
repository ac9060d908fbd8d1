// The small helpers with a Linux and a Windows side: files, random bytes, the computer's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file_io.h"
#include "platform/host_name.h"
#include "platform/random_bytes.h"

namespace pelaso::platform {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::array<unsigned char, 8> bytes{};
    fillRandom(bytes);
    std::string name = "pelaso-helpers-";
    for (const unsigned char b : bytes) name += "0123456789abcdef"[b & 0x0f];
    path_ = fs::temp_directory_path() / name;
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Writes `text` through the helpers; the errno of the first failing step, or 0.
int writeThrough(const fs::path& path, const std::string& text) {
  const int fd = openTruncated(path, 0644);
  if (fd < 0) return errno;
  const long n = writeSome(fd, text.data(), text.size());
  const int written = n == static_cast<long>(text.size()) ? 0 : errno;
  if (closeFile(fd) != 0) return errno;
  return written;
}

TEST(FileIo, CreatesTruncatesAndKeepsBytesAsTheyAre) {
  TempFolder dir;
  const fs::path file = dir.path() / "media.bin";
  // Binary bytes: a Windows text-mode write would turn "\n" into "\r\n".
  const std::string first = std::string("line\nnext\r\n\0end", 15);
  ASSERT_EQ(writeThrough(file, first), 0);
  EXPECT_EQ(contents(file), first);
  ASSERT_EQ(writeThrough(file, "short"), 0);
  EXPECT_EQ(contents(file), "short") << "an existing file is truncated";
}

TEST(FileIo, FailuresSayWhy) {
  TempFolder dir;
  const struct {
    fs::path path;
    int error;
  } cases[] = {{dir.path() / "missing" / "file.bin", ENOENT}};
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_LT(openTruncated(c.path, 0644), 0) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
  }
}

TEST(RandomBytes, FillsEveryByteAndNeverRepeats) {
  std::array<unsigned char, 4000> a{};
  std::array<unsigned char, 4000> b{};
  fillRandom(a);
  fillRandom(b);
  EXPECT_NE(a, b);
  // A tail left unfilled stays zero; 64 zero bytes in a row from a real source is not going to
  // happen.
  const std::array<unsigned char, 64> zeros{};
  EXPECT_EQ(std::search(a.begin(), a.end(), zeros.begin(), zeros.end()), a.end());
}

TEST(HostName, TheComputerHasOne) {
  const auto name = hostName();
  ASSERT_TRUE(name.has_value());
  EXPECT_FALSE(name->empty());
  EXPECT_EQ(name->find('\0'), std::string::npos);
}

}  // namespace
}  // namespace pelaso::platform
