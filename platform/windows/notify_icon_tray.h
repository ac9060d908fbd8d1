// The tray icon on Windows: Shell_NotifyIcon on a hidden window of the shell's thread, with the
// title as its tooltip, a click running the activate item and the menu on a right click (or the
// keyboard's menu key). Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/tray.h"
#include "platform/windows/balloon_notifier.h"
#include "platform/windows/handles.h"

namespace pelaso::platform::windows {

class NotifyIconTray final : public Tray {
 public:
  // The icon's id on its window and the message its events arrive as.
  static constexpr UINT kIconId = 1;
  static constexpr UINT kCallbackMessage = WM_APP + 1;

  // Makes the window and adds the icon; runs on the shell's thread, which pumps its messages.
  // Throws std::runtime_error when the icon cannot be added. `balloons`, when given, shows its
  // notifications on this icon while the tray lives and hears their clicks.
  explicit NotifyIconTray(TraySpec spec, std::shared_ptr<BalloonNotifier> balloons = nullptr);
  ~NotifyIconTray() override;
  NotifyIconTray(const NotifyIconTray&) = delete;
  NotifyIconTray& operator=(const NotifyIconTray&) = delete;

  void setLabel(std::size_t index, std::string label) override;
  // The tooltip; any thread (the shell takes the change at once).
  void setTitle(std::string title) override;

  // The window the icon's events go to.
  HWND window() const { return window_; }
  // The menu as it stands now: command index + 1 per action item, status items greyed out.
  Menu makeMenu() const;

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool addIcon();
  void showMenu(int x, int y);
  void run(std::size_t index);

  TraySpec spec_;
  std::shared_ptr<BalloonNotifier> balloons_;
  mutable std::mutex mu_;  // guards the labels in spec_.menu and spec_.title
  Icon icon_;
  HWND window_ = nullptr;
  UINT taskbarCreated_ = 0;
};

// A TrayFactory: the notification-area icon, carrying `balloons`' notifications when given.
TrayFactory notifyIconTrayFactory(std::shared_ptr<BalloonNotifier> balloons = nullptr);

// The PNG as an icon; nullptr when it is not one Windows can read.
Icon iconFromPng(std::string_view png);

}  // namespace pelaso::platform::windows

#endif
