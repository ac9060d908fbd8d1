// A tray without a desktop, for tests and the browser mode: it keeps the menu the app asked
// for, its current texts, and lets a test click an item.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/tray.h"

namespace pelaso::platform {

// Must outlive every tray its factory makes.
class HeadlessTrayHost {
 public:
  TrayFactory factory();

  bool shown() const;
  int removals() const;
  std::string title() const;
  // The current texts by menu position; empty while no tray is shown.
  std::vector<std::string> labels() const;
  // Runs the action of the item at `index` on the calling thread; false when there is none.
  bool click(std::size_t index);

 private:
  class HeadlessTray;

  mutable std::mutex mu_;
  bool shown_ = false;
  int removals_ = 0;
  TraySpec spec_;  // labels updated in place
};

}  // namespace pelaso::platform
