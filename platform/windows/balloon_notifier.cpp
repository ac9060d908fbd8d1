#ifdef _WIN32

#include "platform/windows/balloon_notifier.h"

// windows.h (through the header) first: shellapi.h needs its types.
#include <shellapi.h>

#include <algorithm>
#include <stdexcept>

#include "platform/windows/wide_text.h"

namespace pelaso::platform::windows {
namespace {

NOTIFYICONDATAW balloonData(HWND window, UINT iconId) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uID = iconId;
  data.uFlags = NIF_INFO;
  return data;
}

}  // namespace

std::optional<std::string> BalloonNotifier::show(const Notification& notification) {
  std::lock_guard lock(mu_);
  if (window_ == nullptr) return std::string("no tray icon to show the notification on");
  NOTIFYICONDATAW data = balloonData(window_, iconId_);
  copyWide(data.szInfoTitle, notification.title);
  // A balloon has a title and one text: the subtitle leads the body on a line of its own.
  std::string text = notification.subtitle;
  if (!text.empty()) text += '\n';
  text += notification.body;
  // An empty text would take the balloon away.
  copyWide(data.szInfo, text.empty() ? std::string_view(" ") : std::string_view(text));
  data.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON;
  if (!Shell_NotifyIconW(NIM_MODIFY, &data)) return std::string("Shell_NotifyIcon refused it");
  shown_ = notification;
  return std::nullopt;
}

void BalloonNotifier::withdraw(const std::string& id) {
  std::lock_guard lock(mu_);
  if (!shown_ || shown_->id != id) return;
  shown_.reset();
  if (window_ == nullptr) return;
  NOTIFYICONDATAW data = balloonData(window_, iconId_);  // empty texts: the balloon goes
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void BalloonNotifier::onClick(ClickHandler handler) {
  std::lock_guard lock(mu_);
  handler_ = std::move(handler);
}

void BalloonNotifier::attach(HWND window, UINT iconId) {
  std::lock_guard lock(mu_);
  window_ = window;
  iconId_ = iconId;
}

void BalloonNotifier::detach() {
  std::lock_guard lock(mu_);
  window_ = nullptr;
  shown_.reset();
}

void BalloonNotifier::clicked() {
  NotificationData data;
  ClickHandler handler;
  {
    std::lock_guard lock(mu_);
    if (!shown_) return;
    data = std::move(shown_->userData);
    shown_.reset();
    handler = handler_;
  }
  if (handler) handler(data);  // outside the lock: it may show the next one
}

void BalloonNotifier::dismissed() {
  std::lock_guard lock(mu_);
  shown_.reset();
}

}  // namespace pelaso::platform::windows

#endif
