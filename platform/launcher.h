// The platform seam for starting other programs: an installer, the user's browser.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pelaso::platform {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts `program` with `args` as a new process and returns without waiting for it.
  // Throws std::runtime_error with the system's text when it cannot be started.
  virtual void start(const std::filesystem::path& program,
                     const std::vector<std::string>& args) = 0;
  // Opens `uri` with the user's default handler (the browser for http and https). May block
  // briefly: never call it on the shell's thread. Throws std::runtime_error.
  virtual void openUri(const std::string& uri) = 0;
};

}  // namespace pelaso::platform
