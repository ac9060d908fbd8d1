// The app's side of desktop alerts: Notify (identifier, withdraw and user data rules), the
// window title with the unread count, and which notification clicks open a chat.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/notifier.h"

namespace pelaso::live {

inline constexpr const char* kAppTitle = "Pelaso Chat";

// "Pelaso Chat" for a count of 0 or less, else "(N) Pelaso Chat" with N in plain decimal.
std::string unreadTitle(long long count);

// The "notify:open" payload for a click: the whole user data as a JSON object when it has
// "chat_jid", nullopt when the click opens nothing.
std::optional<std::string> notificationOpenPayload(const platform::NotificationData& userData);

class DesktopAlerts {
 public:
  // Nanoseconds since 1970-01-01 UTC.
  using NanoClock = std::function<std::int64_t()>;

  explicit DesktopAlerts(platform::Notifier& notifier, NanoClock now = systemNanos);

  // A notification about a chat (chatJid not empty) takes the JID as its identifier and
  // withdraws the one before it; any other takes "pelaso-" and the time in nanoseconds, unique
  // also for calls within the same nanosecond. Returns the notification service's error text.
  // Any thread.
  std::optional<std::string> notify(const std::string& chatJid, const std::string& title,
                                    const std::string& body);

  static std::int64_t systemNanos();

 private:
  std::string freshId();

  platform::Notifier& notifier_;
  NanoClock now_;
  // Withdrawing a chat's notification and showing its next one is one step: two messages close
  // together must not both find nothing to withdraw.
  std::mutex chatMu_;
  std::atomic<std::int64_t> lastStamp_{0};
};

}  // namespace pelaso::live
