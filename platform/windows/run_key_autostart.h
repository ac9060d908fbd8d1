// Start with Windows: the value "PelasoChat" in the current user's Run key. Windows only.
#pragma once

#ifdef _WIN32

#include "platform/autostart.h"

namespace pelaso::platform::windows {

class RunKeyAutostart final : public Autostart {
 public:
  // On while "PelasoChat" reads as a text value, whatever path it holds.
  bool enabled() const override;
  // Writes "\"<executable>\" --hidden" as REG_SZ, creating the key when missing.
  void enable(const std::filesystem::path& executable) override;
  // Deletes the value; a missing key or value is no error.
  void disable() override;
};

}  // namespace pelaso::platform::windows

#endif
