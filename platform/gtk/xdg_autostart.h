// Start with the desktop session on Linux: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/pelaso-chat.desktop, that runs the program with "--hidden".
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/autostart.h"

namespace pelaso::platform::gtk {

// The entry's Exec= value as written in the file: the quoted, escaped path and " --hidden".
std::string autostartExec(const std::filesystem::path& executable);
// The whole entry file.
std::string autostartEntry(const std::filesystem::path& executable);

class XdgAutostart final : public Autostart {
 public:
  explicit XdgAutostart(std::filesystem::path entryFile);

  // On while the entry exists, holds an Exec= line and is neither Hidden=true nor switched off
  // with X-GNOME-Autostart-enabled=false.
  bool enabled() const override;
  void enable(const std::filesystem::path& executable) override;
  void disable() override;

 private:
  std::filesystem::path file_;
};

// $XDG_CONFIG_HOME/autostart/pelaso-chat.desktop, else under ~/.config. Throws
// std::runtime_error when neither is known.
std::filesystem::path defaultAutostartFile();

}  // namespace pelaso::platform::gtk
