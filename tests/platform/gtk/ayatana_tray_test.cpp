// The tray as a desktop's tray host sees it: a StatusNotifierItem registered with the watcher,
// its properties and its com.canonical.dbusmenu menu, read and clicked over the session bus.
#include "platform/gtk/ayatana_tray.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "host/tray_menu.h"
#include "tests/support/dbus_menu.h"
#include "tests/support/status_notifier_watcher.h"

namespace pelaso {
namespace {

using test::DbusMenu;
using test::MenuEntry;
using test::pumpUntil;
using test::SessionBus;
using test::StatusNotifierWatcher;

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string text(const test::Variant& value) {
  return value ? g_variant_get_string(value.get(), nullptr) : "<missing>";
}

// A tray on the session bus; no tray host unless a test adds one.
class TrayOnBus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs the X server of desktop-session.sh";
  }

  void TearDown() override {
    tray.end();
    pumpUntil([] { return !g_main_context_pending(nullptr); });
  }

  void startTray() {
    const auto error =
        tray.start(&platform::gtk::startAyatanaTray,
                   trayMenu({[this] { ++focused; }, [this] { ++quits; }}, icon), [this] {
                     std::lock_guard lock(mu);
                     return relay;
                   });
    ASSERT_FALSE(error) << *error;
  }

  void setRelay(RelayView now) {
    std::lock_guard lock(mu);
    relay = now;
  }

  // Points `menu` at the item's menu.
  void openMenu() {
    const auto menuPath = bus.property(busName, itemPath, kItemInterface, "Menu");
    ASSERT_TRUE(menuPath) << "no item at " << busName << " " << itemPath;
    menu.emplace(bus, busName, g_variant_get_string(menuPath.get(), nullptr));
  }

  std::string labelOf(std::size_t index) {
    const auto entries = menu->entries();
    return index < entries.size() ? entries[index].label : "<none>";
  }

  const std::string icon = readFile(PELASO_APP_ICON);
  test::ProcessBus process;
  SessionBus bus;
  TrayController tray;
  std::mutex mu;
  RelayView relay;
  std::atomic<int> focused{0}, quits{0};
  std::string busName, itemPath;
  std::optional<DbusMenu> menu;
};

// With a tray host: the item registers with the desktop's StatusNotifierWatcher.
class TrayTest : public TrayOnBus {
 protected:
  // Waits until the item registered with the watcher, and opens its menu.
  void findRegisteredItem() {
    ASSERT_TRUE(pumpUntil([&] { return !watcher.items().empty(); })) << "no item registered";
    busName = watcher.items().front().busName();
    itemPath = watcher.items().front().objectPath();
    openMenu();
  }

  StatusNotifierWatcher watcher;
};

TEST_F(TrayTest, RegistersAnIconTitledPelasoChatWithTheMenu) {
  startTray();
  findRegisteredItem();

  EXPECT_EQ(text(bus.property(busName, itemPath, kItemInterface, "Title")), "Pelaso Chat");
  EXPECT_EQ(text(bus.property(busName, itemPath, kItemInterface, "Status")), "Active");
  // The host loads the icon by name from the folder the item names: a 64-pixel image.
  const auto folder = text(bus.property(busName, itemPath, kItemInterface, "IconThemePath"));
  const auto name = text(bus.property(busName, itemPath, kItemInterface, "IconName"));
  const auto image = std::filesystem::path(folder) / (name + ".png");
  int width = 0, height = 0;
  ASSERT_NE(gdk_pixbuf_get_file_info(image.c_str(), &width, &height), nullptr) << image;
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 64);

  // The menu's items are exported after the item itself: wait until all four are there.
  std::vector<MenuEntry> entries;
  ASSERT_TRUE(pumpUntil([&] { return (entries = menu->entries()).size() == 4; }))
      << entries.size() << " menu entries";
  EXPECT_EQ(entries[0].label, "Buka Pelaso Chat");
  EXPECT_TRUE(entries[0].enabled);
  EXPECT_EQ(entries[1].label, "Relay: mati");
  EXPECT_FALSE(entries[1].enabled) << "the relay item only shows the state";
  EXPECT_EQ(entries[2].type, "separator");
  EXPECT_EQ(entries[3].label, "Keluar");
  EXPECT_TRUE(entries[3].enabled);
  for (const auto& entry : entries) EXPECT_TRUE(entry.visible) << entry.label;
}

TEST_F(TrayTest, RelayItemFollowsUpdatesFromOtherThreads) {
  // The state at the moment the menu is built shows at once.
  setRelay({true, true});
  startTray();
  findRegisteredItem();
  ASSERT_TRUE(pumpUntil([&] { return labelOf(kRelayItem) == "Relay: aktif"; }))
      << labelOf(kRelayItem);

  const struct {
    RelayView relay;
    const char* label;
  } steps[] = {
      {{true, false}, "Relay: menyambung\u2026"},
      {{true, true}, "Relay: aktif"},
      {{false, true}, "Relay: mati"},
  };
  for (const auto& step : steps) {
    std::thread relayThread([&] { tray.update(step.relay); });
    relayThread.join();
    EXPECT_TRUE(pumpUntil([&] { return labelOf(kRelayItem) == step.label; }))
        << "want " << step.label << ", menu shows " << labelOf(kRelayItem);
  }
}

TEST_F(TrayTest, TitleCarriesTheUnreadCountFromAnyThread) {
  startTray();
  findRegisteredItem();
  const auto title = [&] { return text(bus.property(busName, itemPath, kItemInterface, "Title")); };
  for (const auto& [count, want] : {std::pair{3LL, "(3) Pelaso Chat"}, {0LL, "Pelaso Chat"}}) {
    std::thread pageThread([&, n = count] { tray.unread(n); });
    pageThread.join();
    EXPECT_TRUE(pumpUntil([&] { return title() == want; }))
        << "want " << want << ", shows " << title();
  }
}

TEST_F(TrayTest, MenuItemsAndTheIconRunTheirActions) {
  startTray();
  findRegisteredItem();

  // The menu's items are exported after the item itself: wait for them.
  std::optional<MenuEntry> quit;
  ASSERT_TRUE(pumpUntil([&] { return (quit = menu->find("Keluar")).has_value(); }));
  ASSERT_TRUE(menu->click(quit->id));
  ASSERT_TRUE(pumpUntil([&] { return quits == 1; }));
  EXPECT_EQ(focused, 0);

  const auto open = menu->find("Buka Pelaso Chat");
  ASSERT_TRUE(open);
  ASSERT_TRUE(menu->click(open->id));
  ASSERT_TRUE(pumpUntil([&] { return focused == 1; }));

  // A host's click on the icon itself (ayatana offers the secondary, middle click).
  ASSERT_TRUE(bus.call(busName, itemPath, kItemInterface, "SecondaryActivate",
                       g_variant_new("(ii)", 0, 0), nullptr));
  ASSERT_TRUE(pumpUntil([&] { return focused == 2; }));
  EXPECT_EQ(quits, 1);
}

TEST_F(TrayTest, EndRemovesTheIconOnce) {
  startTray();
  findRegisteredItem();
  tray.end();
  tray.end();
  tray.update({true, true});  // after the end: nothing to show it on

  std::string error;
  EXPECT_FALSE(bus.call(busName, itemPath, "org.freedesktop.DBus.Properties", "Get",
                        g_variant_new("(ss)", kItemInterface, "Title"), "(v)", &error));
  EXPECT_FALSE(error.empty());
}

// No tray host on the bus (a desktop without a tray): the tray is still made, its object and
// menu are on the bus for a host that comes later, and "Keluar" still ends the program.
TEST_F(TrayOnBus, WithoutATrayHostTheMenuStillWorks) {
  startTray();
  busName = process.uniqueName();
  // The item's object path is ayatana's own: find it under its folder once it is exported.
  const std::string parent = "/org/ayatana/NotificationItem";
  auto exportedItem = [&]() -> std::string {
    const auto reply = bus.call(busName, parent, "org.freedesktop.DBus.Introspectable",
                                "Introspect", nullptr, "(s)");
    if (!reply) return {};
    const gchar* xml = nullptr;
    g_variant_get(reply.get(), "(&s)", &xml);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
    std::string found;
    if (node != nullptr && node->nodes != nullptr && node->nodes[0] != nullptr) {
      found = parent + "/" + node->nodes[0]->path;
    }
    if (node != nullptr) g_dbus_node_info_unref(node);
    return found;
  };
  ASSERT_TRUE(pumpUntil([&] { return !(itemPath = exportedItem()).empty(); }))
      << "no item exported";
  openMenu();

  // The menu's items are exported after the item itself: wait for them.
  std::optional<MenuEntry> quit;
  ASSERT_TRUE(pumpUntil([&] { return (quit = menu->find("Keluar")).has_value(); }));
  ASSERT_TRUE(menu->click(quit->id));
  EXPECT_TRUE(pumpUntil([&] { return quits == 1; }));
}

}  // namespace
}  // namespace pelaso
