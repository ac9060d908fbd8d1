#include "host/autostart_switch.h"

#include <exception>

namespace pelaso {

AutoStartResult setAutoStart(platform::Autostart& autostart, bool on,
                             const std::function<std::filesystem::path()>& executable) {
  AutoStartResult result;
  try {
    // Looked up for both directions: a program that cannot find itself changes nothing.
    const auto path = executable();
    if (on) {
      autostart.enable(path);
    } else {
      autostart.disable();
    }
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  result.on = autostart.enabled();
  return result;
}

}  // namespace pelaso
