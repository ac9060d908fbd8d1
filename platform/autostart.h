// The platform seam for starting the program hidden when the user signs in.
#pragma once

#include <filesystem>

namespace pelaso::platform {

class Autostart {
 public:
  virtual ~Autostart() = default;
  // The program starts at sign-in. Never throws: anything unreadable counts as off.
  virtual bool enabled() const = 0;
  // Starts `executable` with "--hidden" at sign-in, replacing an entry with an older path.
  // Throws std::runtime_error with the system's text.
  virtual void enable(const std::filesystem::path& executable) = 0;
  // Stops starting at sign-in; nothing to remove is no error. Throws std::runtime_error.
  virtual void disable() = 0;
};

// The full path of the running program. Throws std::runtime_error with the system's text.
std::filesystem::path runningExecutable();

}  // namespace pelaso::platform
