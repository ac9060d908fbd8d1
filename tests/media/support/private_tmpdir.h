// TMPDIR and XDG_RUNTIME_DIR pointed at fresh folders for one test, so the staging folder of the
// host (in the runtime folder, else the temporary folder) is the test's own even when tests run
// side by side.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace pelaso::test {

class PrivateTmpdir {
 public:
  PrivateTmpdir() {
    if (const char* old = std::getenv("TMPDIR")) previous_ = old;
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) previousRuntime_ = old;
    std::filesystem::create_directory(runtime());
    std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
    ::setenv("TMPDIR", dir_.path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime().c_str(), 1);
  }
  ~PrivateTmpdir() {
    restore("TMPDIR", previous_);
    restore("XDG_RUNTIME_DIR", previousRuntime_);
  }
  PrivateTmpdir(const PrivateTmpdir&) = delete;
  PrivateTmpdir& operator=(const PrivateTmpdir&) = delete;
  const std::filesystem::path& path() const { return dir_.path(); }
  // The runtime folder (owner-only), inside path().
  std::filesystem::path runtime() const { return dir_.path() / "run"; }

 private:
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  TempDir dir_;
  std::optional<std::string> previous_;
  std::optional<std::string> previousRuntime_;
};

}  // namespace pelaso::test
