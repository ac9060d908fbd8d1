// The updater against the simulator's release server: its manifest signed with the test key,
// checked by a build that trusts that key, and the installers and packages it serves for each
// way a manifest can state the digests and its times.
#include <gtest/gtest.h>

#include "service/error.h"
#include "tests/host/update/support/manifest_signer.h"
#include "tests/host/update/support/release_server.h"
#include "tests/support/sim_process.h"

namespace pelaso::test {
namespace {

// Runs the updater against a simulator process whose releases are switched by control calls: a
// POST to "/releases" picks the digest, signature or dates that the next installs meet. install()
// builds a fresh updater and turns its Error into text, so the tables can state success as "".
// What outlasts a single updater lives in the fixture: the launcher's records, the number of quits
// and the newest publication time.
class UpdateFromSim : public ::testing::Test {
 protected:
  std::unique_ptr<update::Updater> makeUpdater(update::InstallMode mode) {
    update::UpdaterOptions options;
    options.version = "0.3.2";
    options.manifestUrl = sim.url() + "/releases/latest.json";
    options.publicKey = committedTestPublicKey();  // as read: with its final line break
    options.mode = mode;
    options.downloadDir = dir.path();
    // Load and save both use the fixture's string, so a time stored by one updater is seen by the
    // next. The test with older manifests depends on this.
    options.loadNewestPublished = [this] { return newestSeen; };
    options.saveNewestPublished = [this](const std::string& time) { newestSeen = time; };
    options.log = [](const std::string&) {};
    return std::make_unique<update::Updater>(std::move(options), launcher, [this] { ++quits; });
  }

  std::string install(update::InstallMode mode) {
    // Only Error becomes text; another exception type escapes and fails the test.
    try {
      makeUpdater(mode)->install();
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }

  // A member, so each test gets its own process: gtest builds a new fixture per test, and forced
  // replies or release settings end with it.
  SimProcess sim;
  TempDir dir;
  platform::HeadlessLauncher launcher;
  std::atomic<int> quits{0};
  std::string newestSeen;  // the settings file's entry
};

TEST_F(UpdateFromSim, InstallsOnlyWhenTheStatedDigestMatches) {
  // A missing digest must give the same error as a wrong one, so leaving it out does not skip the
  // check.
  const struct {
    const char* digest;
    const char* error;
  } cases[] = {
      {"right", ""},
      {"upper", ""},
      {"wrong", "file update rusak, coba lagi"},
      {"missing", "file update rusak, coba lagi"},
  };
  int started = 0;
  for (const auto& c : cases) {
    sim.control("POST", "/releases", {{"digest", c.digest}});
    EXPECT_EQ(install(update::InstallMode::RunInstaller), c.error) << c.digest;
    EXPECT_EQ(install(update::InstallMode::OpenLinuxPackage), c.error) << c.digest;
    // Over the four rows started goes 1, 2, 2, 2. A good row runs two installs but adds one start,
    // one opened file and one quit, as each mode has its own ending and only one of them quits.
    if (*c.error == '\0') ++started;
    EXPECT_EQ(static_cast<int>(launcher.starts().size()), started) << c.digest;
    EXPECT_EQ(static_cast<int>(launcher.openedFiles().size()), started) << c.digest;
    EXPECT_EQ(quits, started) << c.digest;
  }
  EXPECT_TRUE(launcher.openedUris().empty());
  EXPECT_EQ(launcher.openedFiles().front().filename(), "pelaso-chat_0.4.0.deb");
  ASSERT_FALSE(launcher.starts().empty());
  // Two parent_path() steps lead from the program to the download folder, so exactly one folder
  // lies between them.
  const auto program = launcher.starts().front().program;
  EXPECT_EQ(program.filename(), "pelaso-chat-setup-0.4.0.exe");
  EXPECT_EQ(program.parent_path().parent_path(), dir.path()) << "in a folder made for it";
}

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
    sim.control("POST", "/releases", {{"signature", c.signature}});
    EXPECT_EQ(install(update::InstallMode::OpenLinuxPackage), c.error) << c.signature;
    EXPECT_EQ(install(update::InstallMode::RunInstaller), c.error) << c.signature;
  }
  EXPECT_EQ(launcher.openedFiles().size(), 1u) << "only the rightly signed release";
  EXPECT_EQ(launcher.starts().size(), 1u);
  // Five installer runs but one request for the file: a manifest with a bad signature is refused
  // before the download.
  EXPECT_EQ(sim.requests("/releases/files/pelaso-chat-setup-0.4.0.exe").size(), 1u);
}

TEST_F(UpdateFromSim, StatusErrorsAreErrorsAndNoBrowserTakesOver) {
  // Only the files are forced to fail. The manifest and its signature are still served, so the
  // error comes from the download step.
  sim.control("POST", "/force", {{"path", "/releases/files/*"}, {"status", 404}});
  EXPECT_EQ(install(update::InstallMode::RunInstaller), "unduh update: 404 Not Found");
  EXPECT_EQ(install(update::InstallMode::OpenLinuxPackage), "unduh update: 404 Not Found");
  EXPECT_TRUE(launcher.openedUris().empty());
  EXPECT_TRUE(launcher.openedFiles().empty());
  EXPECT_EQ(quits, 0);
}

TEST_F(UpdateFromSim, AnExpiredOrOlderManifestIsRefused) {
  // The row order matters: "older" follows "fresh", whose publication time is by then in
  // newestSeen. The second "fresh" shows that a refusal does not block later good releases.
  const struct {
    const char* dates;
    const char* error;  // the start of it; "" when the release comes through
  } cases[] = {
      {"missing", "release manifest: no publication time"},
      {"expired", "release manifest: expired at "},
      {"fresh", ""},
      {"older", "release manifest: published "},
      {"fresh", ""},
  };
  for (const auto& c : cases) {
    sim.control("POST", "/releases", {{"dates", c.dates}});
    const std::string error = install(update::InstallMode::OpenLinuxPackage);
    // Only the start is compared, as the rest of the text varies with the time. Every string
    // starts with "", so the second half demands an empty error in the rows that must succeed.
    EXPECT_TRUE(error.starts_with(c.error) && (*c.error != '\0' || error.empty()))
        << c.dates << ": " << error;
  }
  EXPECT_EQ(launcher.openedFiles().size(), 2u);
  EXPECT_EQ(newestSeen, sim.control("GET", "/releases")["published"].get<std::string>());
}

}  // namespace
}  // namespace pelaso::test
