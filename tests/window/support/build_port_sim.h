// The service simulator as a child of the test, on the port the app was built to talk to (the
// app's service address is fixed at build time). Tests that use it hold the CTest resource lock
// "service_port".
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/process.h"

namespace pelaso::test {

class BuildPortSim {
 public:
  // Serves the files of `mediaDir` as the service's media when given. Throws when it does not
  // come up.
  explicit BuildPortSim(const std::filesystem::path& mediaDir = {});
  // The build's service address; true when it is a loopback simulator's.
  static std::string url();
  static bool usable();

 private:
  Process process_;
};

}  // namespace pelaso::test
