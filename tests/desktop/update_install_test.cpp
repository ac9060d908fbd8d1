// InstallUpdate: the download checked against the manifest's digest, the installer started with
// "/S" and the program quitting only after that; on Linux the package page in the browser.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "service/error.h"
#include "tests/desktop/support/release_server.h"

namespace pelaso::test {
namespace {

std::string installError(update::Updater& updater) {
  try {
    updater.install();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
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
  };
  const auto installer = dir.path() / "pelaso-chat-setup-0.4.0.exe";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto manifest = manifestFor(bytes);
    if (c.sha256) {
      manifest["sha256"] = *c.sha256;
    } else {
      manifest.erase("sha256");
    }
    server.serveManifest(manifest);
    std::ofstream(installer) << "an older download of the same name";
    std::string atStart;
    launcher.onStart([&](const auto& started) { atStart = readFile(started.program); });
    const int startsBefore = static_cast<int>(launcher.starts().size());
    const int quitsBefore = quits;

    const std::string error = installError(*makeUpdater("0.3.2"));

    if (c.starts) {
      EXPECT_EQ(error, "");
      const auto starts = launcher.starts();
      ASSERT_EQ(static_cast<int>(starts.size()), startsBefore + 1);
      const auto& started = starts.back();
      EXPECT_EQ(started.program, installer);
      EXPECT_EQ(started.args, std::vector<std::string>{"/S"});
      EXPECT_TRUE(atStart == bytes) << "the installer was not complete when it started";
      EXPECT_EQ(quits, quitsBefore + 1);
    } else {
      EXPECT_EQ(error, "file update rusak, coba lagi");
      EXPECT_FALSE(std::filesystem::exists(installer)) << "a rejected download must be deleted";
      EXPECT_EQ(static_cast<int>(launcher.starts().size()), startsBefore);
      EXPECT_EQ(quits, quitsBefore);
    }
  }
}

TEST_F(InstallUpdate, AnInstallerThatCannotStartKeepsTheProgramRunning) {
  server.serveManifest(manifestFor(installerBytes()));
  launcher.failStartWith("fork: Resource temporarily unavailable");
  EXPECT_EQ(installError(*makeUpdater("0.3.2")), "fork: Resource temporarily unavailable");
  EXPECT_EQ(quits, 0);
}

TEST_F(InstallUpdate, FailuresBeforeTheDownloadIsCheckedStartNothing) {
  const struct {
    const char* name;
    std::function<void()> arrange;
    const char* error;
  } cases[] = {
      {"same version",
       [this] {
         auto manifest = manifestFor(installerBytes());
         manifest["version"] = "0.3.2";
         server.serveManifest(manifest);
       },
       "sudah versi terbaru"},
      {"manifest fails", [this] { server.serve(kManifestPath, jsonReply(500, "{}")); },
       "update check: 500 Internal Server Error"},
      {"installer missing",
       [this] {
         server.serveManifest(manifestFor(installerBytes()));
         server.serve(kInstallerPath, jsonReply(404, "{}"));
       },
       "unduh update: 404 Not Found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_EQ(installError(*makeUpdater("0.3.2")), c.error);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pelaso-chat-setup-0.4.0.exe"));
  }
  EXPECT_TRUE(launcher.starts().empty());
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(server.requestsTo(kInstallerPath), 1u) << "only the last case gets that far";
}

TEST_F(InstallUpdate, ACutDownloadIsAnError) {
  server.serveManifest(manifestFor(installerBytes()));
  PeerReply cut;
  cut.dropConnection = true;
  server.serve(kInstallerPath, cut);
  EXPECT_NE(installError(*makeUpdater("0.3.2")), "");
  EXPECT_TRUE(launcher.starts().empty());
  EXPECT_EQ(quits, 0);
}

TEST_F(InstallUpdate, OnLinuxOpensThePackageInTheBrowserAndKeepsRunning) {
  server.serveManifest(manifestFor(installerBytes()));
  auto updater = makeUpdater("0.3.2", update::InstallMode::OpenLinuxPackage);
  EXPECT_EQ(installError(*updater), "");
  EXPECT_EQ(launcher.openedUris(),
            std::vector<std::string>{"https://downloads.pelaso.test/pelaso-chat_0.4.0_amd64.deb"});
  EXPECT_EQ(server.requestsTo(kInstallerPath), 0u) << "the Windows installer is not fetched";
  EXPECT_TRUE(launcher.starts().empty());
  EXPECT_EQ(quits, 0);

  launcher.failOpenWith("No application is registered as handling this file");
  EXPECT_EQ(installError(*updater), "No application is registered as handling this file");
}

TEST_F(InstallUpdate, OnLinuxOnlyWebAddressesReachTheBrowser) {
  auto updater = makeUpdater("0.3.2", update::InstallMode::OpenLinuxPackage);
  for (const char* address : {"", "file:///etc/passwd", "javascript:alert(1)"}) {
    auto manifest = manifestFor(installerBytes());
    manifest["linux_url"] = address;
    server.serveManifest(manifest);
    EXPECT_EQ(installError(*updater), "alamat paket Linux tidak valid") << address;
  }
  EXPECT_TRUE(launcher.openedUris().empty());
}

}  // namespace
}  // namespace pelaso::test
