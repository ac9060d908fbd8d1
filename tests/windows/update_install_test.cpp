// InstallUpdate on Windows with the system's launcher, against a loopback release server (the
// digest, the folder and the launcher's part on both systems: tests/host/update/
// update_run_installer_test.cpp).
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

namespace pelaso::test {
namespace {

namespace fs = std::filesystem;

using WindowsInstallUpdate = UpdaterTest;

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
