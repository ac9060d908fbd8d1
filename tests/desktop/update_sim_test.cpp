// The updater against the simulator's release server: its manifest signed with the test key,
// checked by a build that trusts that key, and the installers it serves for each way a manifest
// can state the digest.
#include <gtest/gtest.h>

#include "service/error.h"
#include "tests/desktop/support/manifest_signer.h"
#include "tests/desktop/support/release_server.h"
#include "tests/support/sim_process.h"

namespace pelaso::test {
namespace {

// All updaters of one test share the launcher, the download folder and the quit count, so the
// totals below add up over every install made in that test.
class UpdateFromSim : public ::testing::Test {
 protected:
  std::unique_ptr<update::Updater> makeUpdater(update::InstallMode mode) {
    update::UpdaterOptions options;
    options.version = "0.3.2";
    options.manifestUrl = sim.url() + "/releases/latest.json";
    options.publicKey = committedTestPublicKey();  // as read: with its final line break
    options.mode = mode;
    options.downloadDir = dir.path();
    return std::make_unique<update::Updater>(std::move(options), launcher, [this] { ++quits; });
  }

  // Turns the outcome into text that a table can hold: "" for success, the message for an Error.
  // Any other exception passes through and fails the test.
  std::string install(update::InstallMode mode) {
    try {
      makeUpdater(mode)->install();
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }

  SimProcess sim;
  TempDir dir;
  platform::HeadlessLauncher launcher;
  // Raised by the callback each updater gets for ending the application.
  std::atomic<int> quits{0};
};

TEST_F(UpdateFromSim, InstallsOnlyWhenTheStatedDigestMatches) {
  const struct {
    const char* digest;
    const char* error;
  } cases[] = {
      {"right", ""},
      {"upper", ""},
      {"wrong", "file update rusak, coba lagi"},
      {"missing", "file update rusak, coba lagi"},
  };
  // A running total, since the launcher is never reset: it reaches 2 after "right" and "upper" and
  // must stay 2 through "wrong" and "missing".
  int started = 0;
  for (const auto& c : cases) {
    sim.control("POST", "/__control/releases", {{"digest", c.digest}});
    EXPECT_EQ(install(update::InstallMode::RunInstaller), c.error) << c.digest;
    if (*c.error == '\0') ++started;
    EXPECT_EQ(static_cast<int>(launcher.starts().size()), started) << c.digest;
    // The application is asked to quit once for each installer started, and not at all when the
    // file is refused.
    EXPECT_EQ(quits, started) << c.digest;
  }
  ASSERT_FALSE(launcher.starts().empty());
  const auto program = launcher.starts().front().program;
  EXPECT_EQ(program.filename(), "pelaso-chat-setup-0.4.0.exe");
  EXPECT_EQ(program.parent_path().parent_path(), dir.path()) << "in a folder made for it";
}

// The "right" row comes last, so the totals after the loop also prove that the four refused rows
// opened, started and downloaded nothing.
TEST_F(UpdateFromSim, OnlyTheManifestSignedWithTheTrustedKeyIsRead) {
  const struct {
    const char* signature;
    const char* error;
  } cases[] = {
      {"tampered", "release manifest: signature does not match"},
      {"other-key", "release manifest: signature does not match"},
      {"malformed", "release manifest: malformed signature"},
      {"missing", "release manifest: no signature: 404 Not Found"},
      {"right", ""},
  };
  for (const auto& c : cases) {
    sim.control("POST", "/__control/releases", {{"signature", c.signature}});
    EXPECT_EQ(install(update::InstallMode::OpenLinuxPackage), c.error) << c.signature;
    EXPECT_EQ(install(update::InstallMode::RunInstaller), c.error) << c.signature;
  }
  EXPECT_EQ(launcher.openedUris().size(), 1u) << "only the rightly signed release";
  EXPECT_EQ(launcher.starts().size(), 1u);
  // One download for ten installs: eight stop at the signature, and opening the Linux package does
  // not fetch the installer.
  EXPECT_EQ(sim.requests("/releases/files/pelaso-chat-setup-0.4.0.exe").size(), 1u);
}

TEST_F(UpdateFromSim, StatusErrorsAndTheLinuxPackage) {
  // The pattern covers the files but not /releases/latest.json, so the manifest is still read and
  // the failure comes from the download itself.
  sim.control("POST", "/__control/force", {{"path", "/releases/files/*"}, {"status", 404}});
  EXPECT_EQ(install(update::InstallMode::RunInstaller), "unduh update: 404 Not Found");

  // Succeeds although every file answers 404, because the package's address is handed to the
  // launcher and not fetched by the updater.
  EXPECT_EQ(install(update::InstallMode::OpenLinuxPackage), "");
  EXPECT_EQ(launcher.openedUris(),
            std::vector<std::string>{sim.url() + "/releases/files/pelaso-chat_0.4.0_amd64.deb"});
  // Neither a failed download nor an opened package ends the application.
  EXPECT_EQ(quits, 0);
}

}  // namespace
}  // namespace pelaso::test
