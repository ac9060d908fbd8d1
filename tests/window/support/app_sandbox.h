// Everything one test's copy of the app needs to itself: a temporary HOME with its XDG folders and
// a private D-Bus session bus, so a second launch can only ever reach this test's first one.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace pelaso::test {

class AppSandbox {
 public:
  AppSandbox();  // throws std::runtime_error when the bus does not come up
  ~AppSandbox();
  AppSandbox(const AppSandbox&) = delete;
  AppSandbox& operator=(const AppSandbox&) = delete;

  // HOME, XDG_* and DBUS_SESSION_BUS_ADDRESS for a process of this sandbox.
  const std::map<std::string, std::string>& env() const { return env_; }
  const std::filesystem::path& root() const { return root_; }

  // Starts the built pelaso-chat with `args` in `cwd` (empty: the test's own working folder); its
  // output goes to the test's own output.
  Process launchApp(std::vector<std::string> args = {},
                    std::map<std::string, std::string> extraEnv = {},
                    std::filesystem::path cwd = {}) const;

 private:
  std::filesystem::path root_;
  std::map<std::string, std::string> env_;
  std::optional<Process> bus_;
};

}  // namespace pelaso::test
