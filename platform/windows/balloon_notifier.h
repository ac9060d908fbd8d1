// Desktop notifications on Windows: balloons of the tray icon (shown as toasts by Windows 10 and
// 11), one at a time, a click reporting the shown one's user data. Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <mutex>
#include <optional>
#include <string>

#include "platform/notifier.h"

namespace pelaso::platform::windows {

class BalloonNotifier final : public Notifier {
 public:
  // Shows the balloon on the attached icon; an error text while no icon is attached.
  std::optional<std::string> show(const Notification& notification) override;
  // Takes the balloon away when it is the one with `id`.
  void withdraw(const std::string& id) override;
  void onClick(ClickHandler handler) override;

  // The tray's side, on the shell's thread: balloons go to this icon from now on, until detach.
  void attach(HWND window, UINT iconId);
  void detach();
  // The user clicked the balloon (runs the handler with its data) or it went away unclicked.
  void clicked();
  void dismissed();

 private:
  std::mutex mu_;
  HWND window_ = nullptr;
  UINT iconId_ = 0;
  std::optional<Notification> shown_;
  ClickHandler handler_;
};

}  // namespace pelaso::platform::windows

#endif
