// Reading the app's windows straight from the X server, as a window manager would see them.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelaso::test {

// A top-level window as the X server knows it.
struct TopLevel {
  Window id = 0;
  std::optional<pid_t> pid;  // _NET_WM_PID
  bool viewable = false;     // mapped, and so is every ancestor
  int width = 0;
  int height = 0;
  int minWidth = 0;  // from WM_NORMAL_HINTS; 0 when no minimum is set
  int minHeight = 0;
};

class XConnection {
 public:
  XConnection();  // opens $DISPLAY; throws std::runtime_error when it cannot
  Display* get() const { return display_.get(); }

  // The real top-level windows titled `title` (_NET_WM_NAME, else WM_NAME). GTK also keeps an
  // input-only "client leader" window with the program's title; it is left out. Without a window
  // manager the top-levels are the root's own children, which is what the tests run under.
  std::vector<TopLevel> topLevels(std::string_view title) const;
  // Those of process `pid` only, so tests running side by side on one display do not see each
  // other's windows.
  std::vector<TopLevel> topLevelsOf(pid_t pid, std::string_view title) const;

  // What the close button of a window manager sends: WM_PROTOCOLS / WM_DELETE_WINDOW.
  void sendDeleteWindow(Window window) const;

 private:
  std::optional<std::string> title(Window window) const;
  std::optional<pid_t> pid(Window window) const;

  struct Closer {
    void operator()(Display* d) const { XCloseDisplay(d); }
  };
  std::unique_ptr<Display, Closer> display_;
};

}  // namespace pelaso::test
