// The tray's life as the host drives it, on the headless tray: when the relay item changes and
// when nothing may happen.
#include "host/tray_menu.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/headless/headless_tray.h"

namespace pelaso {
namespace {

TEST(TrayController, RelayItemShowsTheStateFromTheMomentTheMenuExists) {
  platform::HeadlessTrayHost host;
  TrayController tray;
  tray.update({true, true});  // before the menu: leaves no trace
  EXPECT_FALSE(host.shown());

  RelayView now{true, false};
  // The callback captures `now` by reference and supplies the state for the new menu. The earlier
  // update said online, which would read "Relay: aktif"; the label below shows that the callback's
  // answer counts instead.
  ASSERT_FALSE(tray.start(host.factory(), trayMenu({}, ""), [&] { return now; }));
  // An assertion, because the label is then read by index.
  ASSERT_EQ(host.labels().size(), 4u);
  EXPECT_EQ(host.labels()[kRelayItem], "Relay: menyambung\u2026");

  // `enabled` decides first: with {false, true} the label is still "Relay: mati", and `online`
  // matters just when the relay is enabled.
  const struct {
    RelayView relay;
    const char* label;
  } cases[] = {
      {{false, false}, "Relay: mati"},
      {{false, true}, "Relay: mati"},
      {{true, false}, "Relay: menyambung\u2026"},
      {{true, true}, "Relay: aktif"},
  };
  for (const auto& c : cases) {
    tray.update(c.relay);
    EXPECT_EQ(host.labels()[kRelayItem], c.label)
        << "enabled=" << c.relay.enabled << " online=" << c.relay.online;
  }
}

TEST(TrayController, TooltipCarriesTheUnreadCountAlsoWhenItCameBeforeTheTray) {
  platform::HeadlessTrayHost host;
  TrayController tray;
  tray.unread(4);  // the page counted before the tray was shown
  // The relay callback may be empty; the start still succeeds and the title has the count given
  // before it.
  ASSERT_FALSE(tray.start(host.factory(), trayMenu({}, ""), {}));
  EXPECT_EQ(host.title(), "(4) Pelaso Chat");

  // 120 is shown in full, without a cap, and 0 takes the brackets away again.
  const struct {
    long long count;
    const char* title;
  } cases[] = {{1, "(1) Pelaso Chat"}, {120, "(120) Pelaso Chat"}, {0, "Pelaso Chat"}};
  for (const auto& c : cases) {
    tray.unread(c.count);
    EXPECT_EQ(host.title(), c.title) << c.count;
  }
}

TEST(TrayController, EndRemovesTheTrayOnceAndLaterUpdatesDoNothing) {
  platform::HeadlessTrayHost host;
  {
    TrayController tray;
    ASSERT_FALSE(tray.start(host.factory(), trayMenu({}, ""), {}));
    tray.end();
    tray.end();
    tray.update({true, true});
    EXPECT_FALSE(host.shown());
  }  // the destructor ends it again
  // Two calls of end() and the destructor add up to one removal. The inner scope makes the
  // destructor run before this count, while `host` still lives.
  EXPECT_EQ(host.removals(), 1);
}

TEST(TrayController, ADesktopWithoutATrayLeavesTheProgramRunning) {
  TrayController tray;
  // The factory's exception must not leave start(): its text comes back as the result. The calls
  // after it then run on a controller that has no tray.
  const auto error = tray.start(
      [](platform::TraySpec) -> std::unique_ptr<platform::Tray> {
        throw std::runtime_error("no status notifier support");
      },
      trayMenu({}, ""), {});
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "no status notifier support");
  tray.update({true, true});
  tray.end();
}

}  // namespace
}  // namespace pelaso
