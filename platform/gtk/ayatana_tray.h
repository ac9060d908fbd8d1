// The tray on Linux desktops: a StatusNotifierItem with a D-Bus menu (libayatana-appindicator).
// Without a tray host on the bus it falls back to an XEmbed icon; the program works either way.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/tray.h"

namespace pelaso::platform::gtk {

// Shows the tray. Runs on the GTK thread; the returned tray must be destroyed there too.
std::unique_ptr<Tray> startAyatanaTray(TraySpec spec);

// Writes `png` scaled to `size` pixels square as "<folder>/pelaso-chat-tray.png", replacing an
// older copy (tray hosts look the icon up by name in a folder). Nothing when it cannot.
std::optional<std::filesystem::path> writeTrayIcon(std::string_view png, int size,
                                                   const std::filesystem::path& folder);

}  // namespace pelaso::platform::gtk
