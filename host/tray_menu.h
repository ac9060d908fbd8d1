// The tray icon as this program shows it: the menu's texts and actions, and the relay status
// item kept current from any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tray.h"

namespace pelaso {

// The relay as the tray shows it.
struct RelayView {
  bool enabled = false;  // relaying is switched on
  bool online = false;   // a control connection is open
};

// "Relay: mati", "Relay: menyambung…" or "Relay: aktif".
std::string relayStatusText(RelayView relay);

struct TrayActions {
  std::function<void()> focus;
  std::function<void()> quit;
};

// Position of the relay status item in trayMenu's menu.
inline constexpr std::size_t kRelayItem = 1;

// The icon (`iconPng`, the application icon) titled "Pelaso Chat" and the menu: open, relay
// status (display only, "Relay: mati" until the first update), separator, quit. A click on the
// icon opens the window.
platform::TraySpec trayMenu(TrayActions actions, std::string_view iconPng);

class TrayController {
 public:
  TrayController() = default;
  ~TrayController();
  TrayController(const TrayController&) = delete;
  TrayController& operator=(const TrayController&) = delete;

  // Shows the tray `spec` describes (trayMenu), then the relay state `relayNow` reads at that
  // moment. Runs on the shell's thread. Returns the error when no tray could be shown; the
  // program then runs without one.
  std::optional<std::string> start(const platform::TrayFactory& make, platform::TraySpec spec,
                                   const std::function<RelayView()>& relayNow);
  // Shows `relay` in the status item; nothing while no tray is shown. Any thread; concurrent
  // calls each set a whole text and the last one wins.
  void update(RelayView relay);
  // Shows the unread count in the icon's title and tooltip, as the window title does; kept for a
  // tray shown later. Any thread.
  void unread(long long count);
  // Removes the tray; later calls do nothing. Runs on the shell's thread.
  void end();

 private:
  std::mutex mu_;  // guards tray_; never held while calling out except for setLabel, which posts
  std::unique_ptr<platform::Tray> tray_;
  long long unread_ = 0;  // guarded by mu_
};

}  // namespace pelaso
