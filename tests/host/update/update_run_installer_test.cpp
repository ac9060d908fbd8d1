// InstallUpdate's Windows way on both systems (the installer test of the Windows build runs it
// under Wine): the download checked against the manifest's digest, the installer started with
// "/S" from a folder only the user may open, and the program quitting only after that.
#include <gtest/gtest.h>

#include <set>

#include "tests/host/update/support/release_server.h"
#include "tests/support/text_file.h"
#ifdef _WIN32
#include "tests/windows/owner_only_acl.h"
#endif

namespace pelaso::test {
namespace {

constexpr const char* kDownloadedSetup = "pelaso-chat-setup-0.4.0.exe";

// The installer and its folder admit only the user: mode 0700 on Linux, an owner-only DACL on
// Windows (as Wine reports it there).
void expectOnlyTheUserMayOpen(const std::filesystem::path& installer) {
#ifdef _WIN32
  expectOwnerOnly(installer.parent_path());
  expectOwnerOnly(installer);
#else
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(installer.parent_path()).permissions(), perms::owner_all)
      << "a folder only the user can enter";
  EXPECT_EQ(
      std::filesystem::status(installer).permissions() & (perms::group_all | perms::others_all),
      perms::none);
#endif
}

using InstallUpdate = UpdaterTest;

TEST_F(InstallUpdate, StartsOnlyAnInstallerWhoseDigestMatches) {
  const std::string bytes = installerBytes();
  const std::string right = sha256Hex(bytes);
  std::string wrong = right;
  wrong[10] = wrong[10] == '0' ? '1' : '0';
  const struct {
    const char* name;
    std::optional<std::string> sha256;  // nothing: the key is missing
    bool starts;
  } cases[] = {
      {"lower case", right, true},
      {"upper case", upper(right), true},
      {"one digit off", wrong, false},
      {"missing", std::nullopt, false},
      {"empty", "", false},
      {"not hexadecimal", std::string(64, 'z'), false},
      {"the Linux package's", sha256Hex(packageBytes()), false},
  };
  std::set<std::filesystem::path> folders;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto manifest = manifestFor(bytes);
    if (c.sha256) {
      manifest["sha256"] = *c.sha256;
    } else {
      manifest.erase("sha256");
    }
    server.serveManifest(manifest);
    const auto entriesBefore = entries(dir.path());
    std::string atStart;
    launcher.onStart([&](const auto& started) {
      atStart = readFile(started.program);
      expectOnlyTheUserMayOpen(started.program);
    });
    const int startsBefore = static_cast<int>(launcher.starts().size());
    const int quitsBefore = quits;

    const std::string error = installError(*makeUpdater("0.3.2"));

    if (c.starts) {
      EXPECT_EQ(error, "");
      const auto starts = launcher.starts();
      ASSERT_EQ(static_cast<int>(starts.size()), startsBefore + 1);
      const auto& started = starts.back();
      EXPECT_EQ(started.program.filename(), kDownloadedSetup);
      const auto folder = started.program.parent_path();
      EXPECT_EQ(folder.parent_path(), dir.path());
      EXPECT_TRUE(folders.insert(folder).second) << "a new folder for every download";
      EXPECT_EQ(started.args, std::vector<std::string>{"/S"});
      EXPECT_TRUE(atStart == bytes) << "the installer was not complete when it started";
      EXPECT_EQ(quits, quitsBefore + 1);
    } else {
      EXPECT_EQ(error, "file update rusak, coba lagi");
      EXPECT_EQ(entries(dir.path()), entriesBefore) << "a rejected download must be deleted";
      EXPECT_EQ(static_cast<int>(launcher.starts().size()), startsBefore);
      EXPECT_EQ(quits, quitsBefore);
    }
  }
}

TEST_F(InstallUpdate, AnInstallerThatCannotStartKeepsTheProgramRunning) {
  server.serveManifest(manifestFor(installerBytes()));
  launcher.failStartWith("The system cannot find the file specified.");
  EXPECT_EQ(installError(*makeUpdater("0.3.2")), "The system cannot find the file specified.");
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(entries(dir.path()).empty()) << "its folder goes again";
}

}  // namespace
}  // namespace pelaso::test
