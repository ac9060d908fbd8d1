/*
 * Shows notifications and derives the window title and the click payload. notify() stores a chat's
 * JID under the same user data key that notificationOpenPayload() later requires, so a
 * notification without a chat opens nothing when clicked.
 */
#include "live/desktop_alerts.h"

#include <chrono>
#include <nlohmann/json.hpp>

namespace pelaso::live {

namespace {
constexpr const char* kChatJidKey = "chat_jid";
}

std::string unreadTitle(long long count) {
  if (count <= 0) return kAppTitle;
  return "(" + std::to_string(count) + ") " + kAppTitle;
}

std::optional<std::string> notificationOpenPayload(const platform::NotificationData& userData) {
  if (!userData.contains(kChatJidKey)) return std::nullopt;
  return nlohmann::json(userData).dump();
}

DesktopAlerts::DesktopAlerts(platform::Notifier& notifier, NanoClock now)
    : notifier_(notifier), now_(std::move(now)) {}

std::int64_t DesktopAlerts::systemNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string DesktopAlerts::freshId() {
  // Later than every identifier handed out before, even when the clock has not moved on.
  std::int64_t stamp = now_();
  std::int64_t last = lastStamp_.load();
  for (;;) {
    // With last = 100, a stamp of 100 or 90 gives 101, and a stamp of 105 gives 105.
    const std::int64_t next = stamp > last ? stamp : last + 1;
    // A failed exchange reloads last with the currently stored value, so the next round computes
    // from what another thread may have just handed out.
    if (lastStamp_.compare_exchange_weak(last, next)) return "pelaso-" + std::to_string(next);
  }
}

std::optional<std::string> DesktopAlerts::notify(const std::string& chatJid,
                                                 const std::string& title,
                                                 const std::string& body) {
  platform::Notification notification;
  // Declared outside the branch so that the lock lasts until show() has returned; without a chat
  // it holds no mutex.
  std::unique_lock<std::mutex> sameChat;
  if (!chatJid.empty()) {
    sameChat = std::unique_lock(chatMu_);
    notifier_.withdraw(chatJid);
    notification.id = chatJid;
    notification.userData = {{kChatJidKey, chatJid}};
  } else {
    notification.id = freshId();
  }
  notification.title = title;
  notification.body = body;
  return notifier_.show(notification);
}

}  // namespace pelaso::live
