// The tray icon in Wine's notification area (under Xvfb): added with the icon made from the PNG,
// its events and menu commands reaching the right item, labels changed from another thread,
// removed with the tray; balloon notifications on it and their clicks.
#include "platform/windows/notify_icon_tray.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <string>
#include <thread>

#include "platform/windows/wide_text.h"
#include "tests/windows/tray_icon_png.h"

namespace {

using pelaso::platform::Notification;
using pelaso::platform::NotificationData;
using pelaso::platform::TrayMenuItem;
using pelaso::platform::TraySpec;
using pelaso::platform::windows::BalloonNotifier;
using pelaso::platform::windows::iconFromPng;
using pelaso::platform::windows::NotifyIconTray;
using pelaso::platform::windows::toUtf8;
using Kind = TrayMenuItem::Kind;

// The icon the shell holds for (window, id) can still be changed: it is there.
bool iconShown(HWND window) {
  // Changing an icon fails when the shell has none for this window and id. The tooltip field is
  // left empty, so a check that succeeds also clears the icon's tooltip.
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uID = NotifyIconTray::kIconId;
  data.uFlags = NIF_TIP;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// Counts how often the two menu actions ran. The actions hold a reference to it, so a test
// declares it before the tray.
struct Clicks {
  int open = 0, quit = 0;
};

TraySpec menuSpec(Clicks& clicks) {
  TraySpec spec;
  spec.title = "Pelaso Chat";
  spec.iconPng = pelaso::test::trayIconPng();
  // A menu command's id is the item's index plus one. The separator takes up a number too, so
  // "Keluar" at index 3 has id 4.
  spec.menu = {
      {Kind::Action, "Buka Pelaso Chat", "", [&clicks] { ++clicks.open; }},
      {Kind::Status, "Relay: mati", "", nullptr},
      {Kind::Separator, "", "", nullptr},
      {Kind::Action, "Keluar", "Tutup aplikasi dan hentikan relay", [&clicks] { ++clicks.quit; }},
  };
  // An index from 0 and not a command id: a click on the icon runs "Buka Pelaso Chat".
  spec.activateItem = 0;
  return spec;
}

TEST(NotifyIconTrayTest, TheIconIsShownWhileTheTrayLivesAndGoneAfter) {
  Clicks clicks;
  HWND window = nullptr;
  {
    NotifyIconTray tray(menuSpec(clicks));
    // Copied out because the last check needs the handle after the tray is destroyed.
    window = tray.window();
    EXPECT_TRUE(iconShown(window));
  }
  EXPECT_FALSE(iconShown(window));
}

TEST(NotifyIconTrayTest, AClickOnTheIconRunsTheActivateItemAndMenuCommandsTheirOwn) {
  Clicks clicks;
  NotifyIconTray tray(menuSpec(clicks));
  const auto send = [&](UINT message, WPARAM wParam, LPARAM lParam) {
    // Returns only after the window has handled the message, so the counts can be checked right
    // away.
    SendMessageW(tray.window(), message, wParam, lParam);
  };
  // The cases share one tray and their counts are running totals, so their order matters: the
  // click makes open 1, the keyboard 2, and "Keluar" then makes quit 1. In the icon's messages
  // lParam holds the event in its low word and the icon's id in its high word; the id 7 belongs to
  // no icon of this tray.
  const struct {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int open, quit;
  } cases[] = {
      {"click", NotifyIconTray::kCallbackMessage, 0,
       MAKELPARAM(NIN_SELECT, NotifyIconTray::kIconId), 1, 0},
      {"keyboard", NotifyIconTray::kCallbackMessage, 0,
       MAKELPARAM(NIN_KEYSELECT, NotifyIconTray::kIconId), 2, 0},
      {"another icon's click", NotifyIconTray::kCallbackMessage, 0, MAKELPARAM(NIN_SELECT, 7), 2,
       0},
      {"Keluar chosen", WM_COMMAND, 4, 0, 2, 1},
      {"status line chosen", WM_COMMAND, 2, 0, 2, 1},
      {"separator id", WM_COMMAND, 3, 0, 2, 1},
      {"out of range", WM_COMMAND, 99, 0, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    send(c.message, c.wParam, c.lParam);
    EXPECT_EQ(clicks.open, c.open);
    EXPECT_EQ(clicks.quit, c.quit);
  }
}

TEST(NotifyIconTrayTest, TheMenuShowsTheItemsWithLabelsChangedFromAnotherThread) {
  Clicks clicks;
  NotifyIconTray tray(menuSpec(clicks));
  // Joined at once, so the label is set before the menu is built. Index 1 is the status line,
  // which shows up below with id 2.
  std::thread([&] { tray.setLabel(1, "Relay: aktif"); }).join();
  // Far past the four items: it must neither fail nor change a label.
  tray.setLabel(17, "ignored");

  const auto menu = tray.makeMenu();
  ASSERT_EQ(GetMenuItemCount(menu.get()), 4);
  const struct {
    const char* label;
    UINT id;
    bool grey, separator;
  } expected[] = {
      {"Buka Pelaso Chat", 1, false, false},
      {"Relay: aktif", 2, true, false},
      {"", 0, false, true},
      {"Keluar", 4, false, false},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    wchar_t text[64] = {};
    // Built anew for each item, because the call overwrites cch with the length of the text it
    // found.
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 64;
    // TRUE looks the item up by position; the separator could not be found by an id of its own.
    ASSERT_TRUE(GetMenuItemInfoW(menu.get(), static_cast<UINT>(i), TRUE, &info));
    EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, expected[i].separator);
    // A separator has no text to compare, and the 0 in its row is not checked as an id.
    if (expected[i].separator) continue;
    EXPECT_EQ(toUtf8(text), expected[i].label);
    EXPECT_EQ(info.wID, expected[i].id);
    EXPECT_EQ((info.fState & MFS_GRAYED) != 0, expected[i].grey);
  }
}

TEST(NotifyIconTrayTest, TheTooltipChangesFromAnotherThreadWithTheIconKept) {
  Clicks clicks;
  NotifyIconTray tray(menuSpec(clicks));
  std::thread page([&] { tray.setTitle("(3) Pelaso Chat"); });
  page.join();
  // The change must alter the icon in place: were it removed on the way, this would fail.
  EXPECT_TRUE(iconShown(tray.window()));
}

TEST(NotifyIconTrayTest, TheIconIsMadeFromThePngAndAnythingElseHasNone) {
  const auto icon = iconFromPng(pelaso::test::trayIconPng());
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon.get(), &info));
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
  EXPECT_EQ(bitmap.bmWidth, 22);
  EXPECT_EQ(bitmap.bmHeight, 22);
  // GetIconInfo creates both bitmaps for the caller, apart from the icon, so freeing the icon does
  // not free them.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);

  EXPECT_EQ(iconFromPng(""), nullptr);
  EXPECT_EQ(iconFromPng("not a png at all"), nullptr);
}

// What the shell reports about the balloon, as the icon's window hears it.
void balloonEvent(const NotifyIconTray& tray, UINT event) {
  // Sent to the same callback message as the icon's clicks; only the event in the low word tells
  // them apart.
  SendMessageW(tray.window(), NotifyIconTray::kCallbackMessage, 0,
               MAKELPARAM(event, NotifyIconTray::kIconId));
}

// The id is used twice: as the notification's own, which withdraw takes, and as the chat_id in its
// data, which a click reports.
Notification chat(const std::string& id) {
  return {id, "Budi", "Toko Maju", "Halo, pesanan saya?", "", {{"chat_id", id}}};
}

TEST(BalloonNotifierTest, AClickReportsTheShownBalloonsDataOnce) {
  Clicks clicks;
  auto balloons = std::make_shared<BalloonNotifier>();
  // show returns a value when it fails and nullopt when the balloon was handed on. Before a tray
  // exists there is no icon to show it on.
  EXPECT_TRUE(balloons->show(chat("c1")).has_value());  // no icon yet

  std::vector<NotificationData> clicked;
  balloons->onClick([&](const NotificationData& data) { clicked.push_back(data); });
  const struct {
    const char* name;
    // The steps get the notifier and the tray as arguments, since the table is written before the
    // tray is made.
    std::function<void(BalloonNotifier&, const NotifyIconTray&)> steps;
    std::vector<std::string> reported;  // chat ids the clicks reported
  } cases[] = {
      {"shown then clicked",
       [](auto& n, auto& t) {
         EXPECT_EQ(n.show(chat("c1")), std::nullopt);
         balloonEvent(t, NIN_BALLOONUSERCLICK);
         balloonEvent(t, NIN_BALLOONUSERCLICK);  // the same balloon is not reported twice
       },
       {"c1"}},
      {"a newer one stands in for the older",
       [](auto& n, auto& t) {
         n.show(chat("c1"));
         // One icon carries one balloon at a time, so the click can only mean the later one and c1
         // is no longer reported.
         n.show(chat("c2"));
         balloonEvent(t, NIN_BALLOONUSERCLICK);
       },
       {"c2"}},
      {"withdrawn by its id",
       [](auto& n, auto& t) {
         n.show(chat("c1"));
         n.withdraw("c1");
         balloonEvent(t, NIN_BALLOONUSERCLICK);
       },
       {}},
      {"another id withdrawn",
       [](auto& n, auto& t) {
         n.show(chat("c1"));
         // An id that is not the shown one must leave the balloon alone: c1 is still reported.
         n.withdraw("c9");
         balloonEvent(t, NIN_BALLOONUSERCLICK);
       },
       {"c1"}},
      {"timed out",
       [](auto& n, auto& t) {
         n.show(chat("c1"));
         // The time-out ends the balloon, so the click after it has nothing left to report.
         balloonEvent(t, NIN_BALLOONTIMEOUT);
         balloonEvent(t, NIN_BALLOONUSERCLICK);
       },
       {}},
  };
  // From here on the notifier has an icon. All cases share both objects; each begins with its own
  // show, which replaces whatever an earlier case left.
  NotifyIconTray tray(menuSpec(clicks), balloons);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clicked.clear();
    c.steps(*balloons, tray);
    std::vector<std::string> ids;
    // at() throws when the key is missing, so data lost on the way fails the test too.
    for (const auto& data : clicked) ids.push_back(data.at("chat_id"));
    EXPECT_EQ(ids, c.reported);
  }
  EXPECT_EQ(clicks.open, 0);  // a balloon's click is not the icon's
}

TEST(BalloonNotifierTest, WithTheTrayGoneThereIsNowhereToShow) {
  Clicks clicks;
  auto balloons = std::make_shared<BalloonNotifier>();
  {
    // Made through the factory, the way that hands out a tray already tied to the notifier.
    auto tray = pelaso::platform::windows::notifyIconTrayFactory(balloons)(menuSpec(clicks));
    EXPECT_EQ(balloons->show(chat("c1")), std::nullopt);
  }
  // The test still holds the notifier after the tray is destroyed, so it must have learned that
  // its icon is gone.
  EXPECT_TRUE(balloons->show(chat("c2")).has_value());
}

}  // namespace
