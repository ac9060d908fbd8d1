/*
 * Checks how chat messages and other notices become desktop notifications, what the window title
 * shows for unread chats, and what a click hands to the page. Alerts go to a recording notifier,
 * so the tests read back the exact order of withdraw and show calls and the content of each
 * notification. An empty result from notify() means success; otherwise it holds the notifier's
 * error text. The JID put into a notification's user data is what later lets a click open that
 * chat.
 */
#include "live/desktop_alerts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/headless/recording_notifier.h"

namespace pelaso::live {
namespace {

using platform::RecordingNotifier;

// Flattens the record into strings such as "show pelaso-1700000000123456789", so order and ids can
// be compared in one step.
std::vector<std::string> actions(const RecordingNotifier& notifier) {
  std::vector<std::string> out;
  for (const auto& entry : notifier.entries()) {
    out.push_back(entry.action + " " + entry.notification.id);
  }
  return out;
}

TEST(DesktopAlerts, ChatNotificationsUseTheJidAndWithdrawTheOneBefore) {
  RecordingNotifier notifier;
  DesktopAlerts alerts(notifier);
  const std::string jid = "6281311112222@s.whatsapp.net";
  EXPECT_FALSE(alerts.notify(jid, "Dewi Lestari", "Halo kak"));
  EXPECT_FALSE(alerts.notify(jid, "Dewi Lestari", "Masih ada?"));

  // A withdraw precedes the show even the first time, when nothing of that chat is on screen yet.
  EXPECT_EQ(actions(notifier), (std::vector<std::string>{"withdraw " + jid, "show " + jid,
                                                         "withdraw " + jid, "show " + jid}));
  // Index 3 is the second show, after withdraw, show and withdraw.
  const auto shown = notifier.entries()[3].notification;
  EXPECT_EQ(shown.title, "Dewi Lestari");
  EXPECT_EQ(shown.body, "Masih ada?");
  EXPECT_EQ(shown.subtitle, "");
  EXPECT_EQ(shown.category, "");
  EXPECT_EQ(shown.userData, (platform::NotificationData{{"chat_jid", jid}}));
}

TEST(DesktopAlerts, OtherNotificationsGetDistinctTimeStampedIds) {
  RecordingNotifier notifier;
  // A clock that does not move: the ids must still differ.
  DesktopAlerts alerts(notifier, [] { return std::int64_t{1700000000123456789}; });
  EXPECT_FALSE(alerts.notify("", "Tes", "Notifikasi uji"));
  EXPECT_FALSE(alerts.notify("", "Tes", "Notifikasi uji"));

  // With the clock standing still, the second id is the first plus one: it ends in 790 after 789.
  // Neither alert withdraws anything.
  EXPECT_EQ(actions(notifier), (std::vector<std::string>{"show pelaso-1700000000123456789",
                                                         "show pelaso-1700000000123456790"}));
  for (const auto& entry : notifier.entries()) EXPECT_TRUE(entry.notification.userData.empty());
}

TEST(DesktopAlerts, ServiceErrorIsReturnedUnchanged) {
  RecordingNotifier notifier;
  notifier.failWith("Notifications are disabled");
  DesktopAlerts alerts(notifier);
  EXPECT_EQ(alerts.notify("", "Tes", "x"), "Notifications are disabled");
  // The chat path withdraws before it shows, and the error must still come through.
  EXPECT_EQ(alerts.notify("62813@s.whatsapp.net", "Tes", "x"), "Notifications are disabled");
}

TEST(UnreadTitle, CountInParenthesesOnlyWhenPositive) {
  const std::pair<long long, const char*> cases[] = {
      {0, "Pelaso Chat"},
      {-3, "Pelaso Chat"},
      {1, "(1) Pelaso Chat"},
      {1234, "(1234) Pelaso Chat"},
  };
  for (const auto& [count, title] : cases) EXPECT_EQ(unreadTitle(count), title) << count;
}

TEST(NotificationClick, OnlyNotificationsAboutAChatOpenSomething) {
  // Without a chat_jid there is nothing to open, whether the data is empty or holds other keys.
  EXPECT_EQ(notificationOpenPayload({}), std::nullopt);
  EXPECT_EQ(notificationOpenPayload({{"other", "x"}}), std::nullopt);
  const auto payload = notificationOpenPayload({{"chat_jid", "62813@s.whatsapp.net"}, {"x", "y"}});
  ASSERT_TRUE(payload);
  // The whole user data goes to the page.
  EXPECT_EQ(nlohmann::json::parse(*payload),
            (nlohmann::json{{"chat_jid", "62813@s.whatsapp.net"}, {"x", "y"}}));
}

}  // namespace
}  // namespace pelaso::live
