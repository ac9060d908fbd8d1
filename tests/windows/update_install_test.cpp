// InstallUpdate on Windows, against a loopback release server: the installer downloaded into a
// folder only the user may enter, checked against the manifest's digest, and started with "/S"
// before the program quits; a wrong digest starts nothing and leaves nothing behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

#include "platform/windows/known_folders.h"
#include "platform/windows/process_launcher.h"
#include "service/error.h"
#include "tests/host/update/support/release_server.h"
#include "tests/support/text_file.h"
#include "tests/windows/child_process.h"
#include "tests/windows/owner_only_acl.h"

namespace pelaso::test {
namespace {

namespace fs = std::filesystem;

std::string installError(update::Updater& updater) {
  try {
    updater.install();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

std::set<fs::path> entries(const fs::path& dir) {
  std::set<fs::path> found;
  for (const auto& e : fs::recursive_directory_iterator(dir)) found.insert(e.path());
  return found;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

using WindowsInstallUpdate = UpdaterTest;

TEST_F(WindowsInstallUpdate, StartsOnlyAnInstallerWhoseDigestMatchesWithSlashS) {
  const std::string bytes = installerBytes();
  const std::string right = sha256Hex(bytes);
  std::string wrong = right;
  wrong[7] = wrong[7] == '0' ? '1' : '0';
  const struct {
    const char* name;
    std::optional<std::string> sha256;  // nothing: the key is missing
    bool starts;
  } cases[] = {
      {"lower case", right, true},     {"upper case", upper(right), true},
      {"one digit off", wrong, false}, {"missing", std::nullopt, false},
      {"empty", std::string(), false}, {"the Linux package's", sha256Hex(packageBytes()), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto manifest = manifestFor(bytes);
    if (c.sha256) {
      manifest["sha256"] = *c.sha256;
    } else {
      manifest.erase("sha256");
    }
    server.serveManifest(manifest);
    const auto before = entries(dir.path());
    const std::size_t startsBefore = launcher.starts().size();
    const int quitsBefore = quits;
    std::string atStart;
    launcher.onStart([&](const auto& started) {
      atStart = readFile(started.program);
      // Folder and file: only the user may open them.
      expectOwnerOnly(started.program.parent_path());
      expectOwnerOnly(started.program);
    });

    const std::string error = installError(*makeUpdater("0.3.2"));

    if (c.starts) {
      EXPECT_EQ(error, "");
      const auto starts = launcher.starts();
      ASSERT_EQ(starts.size(), startsBefore + 1);
      EXPECT_EQ(starts.back().program.filename(), "pelaso-chat-setup-0.4.0.exe");
      EXPECT_EQ(starts.back().program.parent_path().parent_path(), dir.path());
      EXPECT_EQ(starts.back().args, std::vector<std::string>{"/S"});
      EXPECT_TRUE(atStart == bytes) << "the installer was not complete when it started";
      EXPECT_EQ(quits, quitsBefore + 1);
    } else {
      EXPECT_EQ(error, "file update rusak, coba lagi");
      EXPECT_EQ(entries(dir.path()), before) << "a rejected download must be deleted";
      EXPECT_EQ(launcher.starts().size(), startsBefore);
      EXPECT_EQ(quits, quitsBefore);
    }
  }
  EXPECT_TRUE(launcher.openedUris().empty()) << "Windows never sends the user to the browser";
}

TEST_F(WindowsInstallUpdate, AnInstallerThatCannotStartKeepsTheProgramRunning) {
  server.serveManifest(manifestFor(installerBytes()));
  launcher.failStartWith("The system cannot find the file specified.");
  EXPECT_EQ(installError(*makeUpdater("0.3.2")), "The system cannot find the file specified.");
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(entries(dir.path()).empty()) << "its folder goes again";
}

// The whole way with the system's launcher: a real program served as the installer runs with
// "/S" (the installer tests' stand-in, which records its start).
TEST_F(WindowsInstallUpdate, TheDownloadedInstallerRunsWithSlashS) {
  const fs::path log =
      platform::windows::knownFolder(FOLDERID_LocalAppData).value() / "pelaso-stand-in.log";
  fs::remove(log);
  const std::string program = readFile(besideTests("stand_in_program_0_2_0.exe"));
  ASSERT_FALSE(program.empty());
  server.serveManifest(manifestFor(program));
  platform::windows::ProcessLauncher system;
  update::UpdaterOptions options;
  options.version = "0.3.2";
  options.manifestUrl = server.url(kManifestPath);
  options.mode = update::InstallMode::RunInstaller;
  options.downloadDir = dir.path();
  update::Updater updater(std::move(options), system, [this] { ++quits; });

  EXPECT_EQ(installError(updater), "");
  EXPECT_EQ(quits, 1);
  // A guard against hangs only: the started program writes its line and ends.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (readFile(log).find('\n') == std::string::npos &&
         std::chrono::steady_clock::now() < guard) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(readFile(log), "0.2.0 started /S\n");
  fs::remove(log);
}

}  // namespace
}  // namespace pelaso::test
