// Starting programs on Linux through GIO: the user's default handler for an address (the
// browser for web pages) or a local file (the package installer for a .deb) and plain processes.
#pragma once

#include "platform/launcher.h"

namespace pelaso::platform::gtk {

class GioLauncher final : public Launcher {
 public:
  // A child that ends is reaped by GLib; nothing waits for it.
  void start(const std::filesystem::path& program, const std::vector<std::string>& args) override;
  // g_app_info_launch_default_for_uri: may talk to D-Bus, so call it from a worker thread.
  void openUri(const std::string& uri) override;
  // The file's file:// address to g_app_info_launch_default_for_uri, which picks the handler
  // for its type.
  void openFile(const std::filesystem::path& file) override;
};

}  // namespace pelaso::platform::gtk
