// Start with the desktop session: the XDG autostart entry's bytes, switching on and off, what
// counts as off, and the entry really starting a program whose path needs quoting.
#include "host/autostart_switch.h"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/gtk/xdg_autostart.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_file.h"

namespace pelaso {
namespace {

namespace fs = std::filesystem;

using test::readFile;

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class XdgAutostartTest : public ::testing::Test {
 protected:
  std::function<fs::path()> at(const fs::path& executable) {
    return [executable] { return executable; };
  }

  test::TempDir dir;
  const fs::path entry = dir.path() / "config" / "autostart" / "pelaso-chat.desktop";
  platform::gtk::XdgAutostart autostart{entry};
};

TEST_F(XdgAutostartTest, SwitchingOnWritesAnEntryThatStartsTheProgramHidden) {
  const auto result = setAutoStart(autostart, true, at("/opt/Pelaso Chat/pelaso-chat"));
  EXPECT_TRUE(result.on);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(readFile(entry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Pelaso Chat\n"
            "Exec=\"/opt/Pelaso Chat/pelaso-chat\" --hidden\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
  // A literal % would start a field code. (GLib's own launcher refuses such a path even so: it
  // looks for the program before undoing "%%".)
  EXPECT_EQ(platform::gtk::autostartExec("/opt/100%/pelaso-chat"),
            "\"/opt/100%%/pelaso-chat\" --hidden");
}

TEST_F(XdgAutostartTest, OnAfterAMoveOffAndOffAgain) {
  EXPECT_FALSE(autostart.enabled());
  ASSERT_TRUE(setAutoStart(autostart, true, at("/old/place/pelaso-chat")).on);
  const auto moved = setAutoStart(autostart, true, at("/new/place/pelaso-chat"));
  EXPECT_TRUE(moved.on);
  EXPECT_NE(readFile(entry).find("Exec=\"/new/place/pelaso-chat\" --hidden\n"), std::string::npos);
  EXPECT_EQ(readFile(entry).find("/old/place"), std::string::npos);

  for (int round = 0; round < 2; ++round) {
    const auto off = setAutoStart(autostart, false, at("/new/place/pelaso-chat"));
    EXPECT_FALSE(off.on) << round;
    EXPECT_EQ(off.error, "") << round;
  }
  EXPECT_FALSE(fs::exists(entry));
}

TEST_F(XdgAutostartTest, EntriesThatDoNotStartTheProgramCountAsOff) {
  const struct {
    const char* name;
    const char* text;
    bool on;
  } cases[] = {
      {"hidden", "[Desktop Entry]\nType=Application\nExec=/x --hidden\nHidden=true\n", false},
      {"switched off in GNOME",
       "[Desktop Entry]\nType=Application\nExec=/x\nX-GNOME-Autostart-enabled=false\n", false},
      {"no Exec", "[Desktop Entry]\nType=Application\nName=Pelaso Chat\n", false},
      {"not a desktop entry",
       "\x7f"
       "ELF binary garbage",
       false},
      {"another group only", "[Something Else]\nExec=/x\n", false},
      {"plain entry", "[Desktop Entry]\nType=Application\nExec=/x\nHidden=false\n", true},
  };
  for (const auto& c : cases) {
    writeFile(entry, c.text);
    EXPECT_EQ(autostart.enabled(), c.on) << c.name;
  }

  // Switching on replaces a hidden entry with a working one.
  writeFile(entry, cases[0].text);
  EXPECT_TRUE(setAutoStart(autostart, true, at("/opt/pelaso-chat")).on);
  EXPECT_EQ(readFile(entry).find("Hidden"), std::string::npos);
}

TEST_F(XdgAutostartTest, FailuresAreReportedWithTheStateReadBack) {
  // A program that cannot find itself changes nothing, in either direction.
  ASSERT_TRUE(setAutoStart(autostart, true, at("/opt/pelaso-chat")).on);
  const auto lost = setAutoStart(autostart, false, []() -> fs::path {
    throw std::runtime_error("/proc/self/exe: No such file or directory");
  });
  EXPECT_TRUE(lost.on);
  EXPECT_EQ(lost.error, "/proc/self/exe: No such file or directory");

  // The autostart folder cannot be made: a file sits where it should be.
  fs::remove(entry);
  fs::remove(entry.parent_path());
  writeFile(entry.parent_path(), "not a folder");
  const auto blocked = setAutoStart(autostart, true, at("/opt/pelaso-chat"));
  EXPECT_FALSE(blocked.on);
  EXPECT_NE(blocked.error, "");
  // Nothing there to remove is no error.
  EXPECT_EQ(setAutoStart(autostart, false, at("/opt/pelaso-chat")).error, "");
}

TEST_F(XdgAutostartTest, DefaultsToTheRunningProgram) {
  ASSERT_TRUE(setAutoStart(autostart, true).on);
  const auto self = fs::read_symlink("/proc/self/exe");
  EXPECT_NE(readFile(entry).find("Exec=\"" + self.string() + "\" --hidden\n"), std::string::npos);
}

// The session starts the entry the way GLib's desktop-entry launcher does: the program must get
// exactly its own path and "--hidden", however odd the folder's name.
TEST_F(XdgAutostartTest, TheEntryStartsAProgramWhosePathNeedsQuoting) {
  const fs::path folder = dir.path() / "Pelaso Chat \"beta\" $HOME `x` back\\slash";
  const fs::path program = folder / "pelaso-chat";
  writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$(dirname \"$0\")/args\"\n");
  fs::permissions(program, fs::perms::owner_all);
  ASSERT_TRUE(setAutoStart(autostart, true, at(program)).on);

  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
  ASSERT_NE(info, nullptr) << readFile(entry);
  GPid pid = 0;
  GError* error = nullptr;
  const gboolean launched = g_desktop_app_info_launch_uris_as_manager(
      info, nullptr, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
      [](GDesktopAppInfo*, GPid started, gpointer out) { *static_cast<GPid*>(out) = started; },
      &pid, &error);
  g_object_unref(info);
  ASSERT_TRUE(launched) << error->message;
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(readFile(folder / "args"), program.string() + "\n--hidden\n");
}

}  // namespace
}  // namespace pelaso
