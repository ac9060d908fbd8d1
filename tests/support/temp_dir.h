// A temporary folder of a test, removed with everything in it when the object goes.
#pragma once

#ifdef _WIN32
#include <process.h>

#include <atomic>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace pelaso::test {

class TempDir {
 public:
  // A fresh folder named `prefix`.XXXXXX in the system's temporary folder; throws
  // std::system_error when none can be made.
  explicit TempDir(std::string_view prefix = "pelaso-test") {
#ifdef _WIN32
    // No mkdtemp there: the process id and a counter make the name this process's own.
    static std::atomic<unsigned> counter{0};
    for (;;) {
      const auto candidate = std::filesystem::temp_directory_path() /
                             (std::string(prefix) + "." + std::to_string(::_getpid()) + "." +
                              std::to_string(++counter));
      if (std::filesystem::create_directory(candidate)) {
        path_ = candidate;
        return;
      }
    }
#else
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    path_ = pattern;
#endif
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace pelaso::test
