// The platform seam for the tray icon: an icon with a title and a menu whose texts the host
// chooses. The host decides what the menu holds (host/tray_menu.h); a backend only draws it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelaso::platform {

struct TrayMenuItem {
  enum class Kind { Action, Status, Separator };
  Kind kind = Kind::Action;
  std::string label;
  std::string tooltip;            // "" for none; not every desktop shows menu tooltips
  std::function<void()> onClick;  // Action items; runs on the shell's thread, must not block
};

struct TraySpec {
  std::string title;  // the icon's title and tooltip
  std::string_view iconPng;
  std::vector<TrayMenuItem> menu;
  // The item whose action a click on the icon runs, where the desktop offers such a click.
  std::optional<std::size_t> activateItem;
};

class Tray {
 public:
  // Removes the icon. Runs on the shell's thread.
  virtual ~Tray() = default;
  // Replaces the text of menu item `index`. Any thread: the change reaches the menu on the
  // shell's thread, in the order of the calls.
  virtual void setLabel(std::size_t index, std::string label) = 0;
  // Replaces the icon's title and tooltip. Any thread, like setLabel.
  virtual void setTitle(std::string title) = 0;
};

// Shows the icon. Runs on the shell's thread, after it started. Throws when the desktop offers
// no way at all to show an icon; a desktop without a tray host is not such a failure.
using TrayFactory = std::function<std::unique_ptr<Tray>(TraySpec)>;

}  // namespace pelaso::platform
