// Launching through GIO: an address handed to the user's default handler, and a program started
// without waiting for it. The handler is a script registered in a private data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/gtk/browser_launcher.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_file.h"

namespace pelaso {
namespace {

namespace fs = std::filesystem;

using test::readFile;

void writeScript(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
  fs::permissions(path, fs::perms::owner_all);
}

// Waits for a file the started program writes; the bound only keeps a broken test from hanging.
bool appears(const fs::path& path) {
  for (int i = 0; i < 2000 && !fs::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return fs::exists(path);
}

class GioLauncherTest : public ::testing::Test {
 protected:
  // Registers a script in private XDG folders as the default handler of `type` (a MIME type or
  // x-scheme-handler/<scheme>), given its argument as `field` (%u or %f); returns the file it
  // writes that argument to.
  fs::path registerHandler(const std::string& type, const std::string& field) {
    const fs::path data = dir.path() / "data", config = dir.path() / "config";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const fs::path opened = dir.path() / "opened";
    writeScript(dir.path() / "handler", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + opened.string() +
                                            ".tmp\" && mv \"" + opened.string() + ".tmp\" \"" +
                                            opened.string() + "\"\n");
    fs::create_directories(data / "applications");
    std::ofstream(data / "applications" / "pelaso-test-handler.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test Handler\nExec=" << (dir.path() / "handler")
        << " " << field << "\nMimeType=" << type << ";\n";
    fs::create_directories(config);
    std::ofstream(config / "mimeapps.list") << "[Default Applications]\n"
                                            << type << "=pelaso-test-handler.desktop\n";
    return opened;
  }

  test::TempDir dir;
  platform::gtk::GioLauncher launcher;
};

// Runs as a process of its own (one test per ctest entry): GLib reads the XDG folders once.
TEST_F(GioLauncherTest, OpensWebAddressesWithTheDefaultHandler) {
  const fs::path opened = registerHandler("x-scheme-handler/https", "%u");
  const std::string uri = "https://downloads.pelaso.test/pelaso-chat_0.4.0_amd64.deb?a=1&b=2";
  launcher.openUri(uri);
  ASSERT_TRUE(appears(opened));
  EXPECT_EQ(readFile(opened), uri);
}

// The verified package goes to the handler of its type as a path, blanks and all.
TEST_F(GioLauncherTest, OpensAPackageWithTheHandlerOfItsType) {
  const fs::path opened = registerHandler("application/vnd.debian.binary-package", "%f");
  const fs::path package = dir.path() / "update folder ü" / "pelaso-chat_0.4.0.deb";
  fs::create_directories(package.parent_path());
  std::ofstream(package) << "!<arch>\n";

  launcher.openFile(package);
  ASSERT_TRUE(appears(opened));
  EXPECT_EQ(readFile(opened), package.string());
}

TEST_F(GioLauncherTest, StartsAProgramAndDoesNotWaitForIt) {
  const fs::path program = dir.path() / "setup folder" / "pelaso-chat-setup-0.4.0.exe";
  // Records its arguments, then runs until the test lets it end.
  // (Its output goes nowhere: an inherited pipe would keep the test's caller waiting.)
  writeScript(program,
              "#!/bin/sh\nexec >/dev/null 2>&1\nd=$(dirname \"$0\")\n"
              "printf '%s\\n' \"$@\" > \"$d/args.tmp\"\nmv \"$d/args.tmp\" \"$d/args\"\n"
              "while [ -d \"$d\" ] && [ ! -e \"$d/release\" ]; do sleep 0.05; done\n");
  launcher.start(program, {"/S"});  // returns while the program still runs
  ASSERT_TRUE(appears(program.parent_path() / "args"));
  EXPECT_EQ(readFile(program.parent_path() / "args"), "/S\n");
  std::ofstream(program.parent_path() / "release") << "";
}

TEST_F(GioLauncherTest, AProgramThatCannotStartIsAnError) {
  try {
    launcher.start(dir.path() / "missing-setup.exe", {"/S"});
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace pelaso
