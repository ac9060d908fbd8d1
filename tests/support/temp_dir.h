// A temporary folder of a test, removed with everything in it when the object goes.
#pragma once

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <random>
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
    // No mkdtemp there: a random name, made only when nobody holds it.
    std::random_device random;
    for (int attempt = 0; path_.empty(); ++attempt) {
      auto candidate = std::filesystem::temp_directory_path() /
                       (std::string(prefix) + "." + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) path_ = candidate;
      if (attempt > 8) throw std::runtime_error("no temporary folder: " + candidate.string());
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
