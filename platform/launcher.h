// The platform seam for starting other programs: an installer, the user's browser, the handler
// of a downloaded package.
#pragma once

#include <filesystem>
#include <stdexcept>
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
  // Opens a local file or folder with the user's default handler for its type (a package with
  // the desktop's package installer, a folder with the file manager). May block briefly, as
  // openUri. Throws std::runtime_error; where the platform offers no such hand-off, always.
  virtual void openFile(const std::filesystem::path& file) {
    throw std::runtime_error("cannot open " + file.string() + " here");
  }
};

}  // namespace pelaso::platform
