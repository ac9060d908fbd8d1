// InstallUpdate: the download checked against the manifest's digest, the installer started with
// "/S" and the program quitting only after that; on Linux the package page in the browser.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>

#include "host/update/download_file.h"
#include "service/error.h"
#include "tests/desktop/support/release_server.h"
#include "tests/support/text_file.h"

namespace pelaso::test {
namespace {

// "" means that install returned normally. Just Error is caught; another exception type fails the
// test.
std::string installError(update::Updater& updater) {
  try {
    updater.install();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

// Everything under `dir`, folders and files.
std::set<std::filesystem::path> entries(const std::filesystem::path& dir) {
  // A set makes two listings comparable, since the order in which a folder is walked is
  // unspecified. With folders included, an empty one left behind is noticed too.
  std::set<std::filesystem::path> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) found.insert(e.path());
  return found;
}

// The file name expected inside the download's own folder; the link test plants its link under
// this same name.
constexpr const char* kInstallerName = "pelaso-chat-setup-0.4.0.exe";

std::string upper(std::string text) {
  // toupper is defined for unsigned char values and EOF, so a negative char must be converted
  // first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

using InstallUpdate = UpdaterTest;

TEST_F(InstallUpdate, StartsOnlyAnInstallerWhoseDigestMatches) {
  const std::string bytes = installerBytes();
  const std::string right = sha256Hex(bytes);
  std::string wrong = right;
  // Picks a digit that surely differs: '0' becomes '1', anything else becomes '0'. The text stays
  // 64 hexadecimal digits long, so only the comparison with the real digest can reject it.
  wrong[10] = wrong[10] == '0' ? '1' : '0';
  // Upper and lower case digits are equal. A missing, empty or malformed digest is refused just
  // like a wrong one; the row of 64 'z' has the right length, so a test of the length would not be
  // enough.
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
  // Collects the folders of the accepted downloads across the rows, so that a folder used twice is
  // noticed.
  std::set<std::filesystem::path> folders;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto manifest = manifestFor(bytes);
    if (c.sha256) {
      manifest["sha256"] = *c.sha256;
    } else {
      // Removes the key altogether, which is a different manifest from one with an empty text.
      manifest.erase("sha256");
    }
    server.serveManifest(manifest);
    // Accepted installers of earlier rows stay in the folder, so a rejected one is measured
    // against this listing and not against an empty folder.
    const auto entriesBefore = entries(dir.path());
    std::string atStart;
    // Reads the program inside the callback, at the moment of the start; reading it after install
    // returned would not show whether it was complete by then. It is set in each pass because
    // atStart lives for one pass only.
    launcher.onStart([&](const auto& started) { atStart = readFile(started.program); });
    const int startsBefore = static_cast<int>(launcher.starts().size());
    const int quitsBefore = quits;

    const std::string error = installError(*makeUpdater("0.3.2"));

    if (c.starts) {
      EXPECT_EQ(error, "");
      const auto starts = launcher.starts();
      ASSERT_EQ(static_cast<int>(starts.size()), startsBefore + 1);
      const auto& started = starts.back();
      EXPECT_EQ(started.program.filename(), kInstallerName);
      const auto folder = started.program.parent_path();
      // The installer lies exactly one level down, in a folder of its own directly under the
      // temporary one.
      EXPECT_EQ(folder.parent_path(), dir.path());
      EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all)
          << "a folder only the user can enter";
      EXPECT_TRUE(folders.insert(folder).second) << "a new folder for every download";
      EXPECT_EQ(started.args, std::vector<std::string>{"/S"});
      EXPECT_TRUE(atStart == bytes) << "the installer was not complete when it started";
      EXPECT_EQ(quits, quitsBefore + 1);
    } else {
      // The four rejected rows share one text, so the user is not told which way the digest
      // failed.
      EXPECT_EQ(error, "file update rusak, coba lagi");
      EXPECT_EQ(entries(dir.path()), entriesBefore) << "a rejected download must be deleted";
      EXPECT_EQ(static_cast<int>(launcher.starts().size()), startsBefore);
      EXPECT_EQ(quits, quitsBefore);
    }
  }
}

TEST_F(InstallUpdate, AnInstallerThatCannotStartKeepsTheProgramRunning) {
  server.serveManifest(manifestFor(installerBytes()));
  // The digest is right here, so the failure comes after the check. The launcher's text must
  // arrive unchanged, and the program may quit only once a start has succeeded.
  launcher.failStartWith("fork: Resource temporarily unavailable");
  EXPECT_EQ(installError(*makeUpdater("0.3.2")), "fork: Resource temporarily unavailable");
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(entries(dir.path()).empty()) << "its folder goes again";
}

// Another user of the shared temporary folder may have put a link where a fixed name would be.
TEST_F(InstallUpdate, NothingPlantedInTheTemporaryFolderIsWrittenThrough) {
  // Writing to the fixed name directly under the temporary folder would follow the link and
  // overwrite "precious".
  const auto victim = dir.path() / "victim";
  std::ofstream(victim) << "precious";
  std::filesystem::create_symlink(victim, dir.path() / kInstallerName);
  server.serveManifest(manifestFor(installerBytes()));

  // The planted link must not block the update either: the install succeeds, because the download
  // goes into a new folder.
  EXPECT_EQ(installError(*makeUpdater("0.3.2")), "");
  EXPECT_EQ(readFile(victim), "precious");
  ASSERT_EQ(launcher.starts().size(), 1u);
  EXPECT_NE(launcher.starts().front().program.parent_path(), dir.path());
  EXPECT_EQ(readFile(launcher.starts().front().program), installerBytes());
}

TEST(DownloadFile, CreatesOnlyANewFileAndNeverThroughALink) {
  TempDir dir;
  const auto victim = dir.path() / "victim";
  const auto missing = dir.path() / "missing";
  std::ofstream(victim) << "precious";
  // The dangling link needs a row of its own: an ordinary open for writing would follow it and
  // create the target, which is why "missing" is looked for at the end.
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> plant;
    bool creates;
  } cases[] = {
      {"nothing there", [](const auto&) {}, true},
      {"a file", [](const auto& at) { std::ofstream(at) << "old"; }, false},
      {"a link to a file", [&](const auto& at) { std::filesystem::create_symlink(victim, at); },
       false},
      {"a dangling link", [&](const auto& at) { std::filesystem::create_symlink(missing, at); },
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter gives every row a path of its own, setup-1.exe to setup-4.exe, so what one row
    // leaves behind does not touch the next.
    const auto path = dir.path() / ("setup-" + std::to_string(++n) + ".exe");
    c.plant(path);
    try {
      // Opening happens in the constructor, so an occupied path throws before a byte is written.
      // Both ways out check "creates": here it must be true, in the handler false.
      update::DownloadFile file(path);
      file.write("new bytes");
      // 64 characters, the length of a SHA-256 digest in hexadecimal.
      EXPECT_EQ(file.finish().size(), 64u);
      EXPECT_TRUE(c.creates);
      EXPECT_EQ(readFile(path), "new bytes");
      // lstat describes the path itself and does not follow a link. The mask 0777 drops the file
      // type bits, leaving the permissions; the owner's execute bit is needed because this file is
      // to be run.
      struct stat info {};
      ASSERT_EQ(::lstat(path.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u) << "only the user reads or runs it";
    } catch (const Error& e) {
      EXPECT_FALSE(c.creates) << e.what();
      EXPECT_TRUE(std::string(e.what()).starts_with("open " + path.string() + ": ")) << e.what();
    }
  }
  EXPECT_EQ(readFile(victim), "precious");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(InstallUpdate, FailuresBeforeTheDownloadIsCheckedStartNothing) {
  // The rows fail one step later each time: at the version, at the manifest, at the download. Each
  // arrangement sets the manifest answer anew, so the 500 of the second row does not reach the
  // third.
  const struct {
    const char* name;
    std::function<void()> arrange;
    const char* error;
  } cases[] = {
      {"same version",
       [this] {
         // Equal to the version the updater is made with below, hence not newer.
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
    EXPECT_TRUE(entries(dir.path()).empty()) << "nothing left behind";
  }
  EXPECT_TRUE(launcher.starts().empty());
  EXPECT_EQ(quits, 0);
  // The total over the three rows: 0 + 0 + 1.
  EXPECT_EQ(server.requestsTo(kInstallerPath), 1u) << "only the last case gets that far";
}

TEST_F(InstallUpdate, ACutDownloadIsAnError) {
  server.serveManifest(manifestFor(installerBytes()));
  // Unlike the 404 above, this failure has no status to report, so the test asks for some error
  // and leaves its wording open.
  PeerReply cut;
  cut.dropConnection = true;
  server.serve(kInstallerPath, cut);
  EXPECT_NE(installError(*makeUpdater("0.3.2")), "");
  EXPECT_TRUE(launcher.starts().empty());
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(entries(dir.path()).empty()) << "the partial file and its folder are gone";
}

TEST_F(InstallUpdate, OnLinuxOpensThePackageInTheBrowserAndKeepsRunning) {
  server.serveManifest(manifestFor(installerBytes()));
  // Kept for both installs below, the one that opens the package and the one where the launcher
  // fails.
  auto updater = makeUpdater("0.3.2", update::InstallMode::OpenLinuxPackage);
  EXPECT_EQ(installError(*updater), "");
  EXPECT_EQ(launcher.openedUris(),
            std::vector<std::string>{"https://downloads.pelaso.test/pelaso-chat_0.4.0_amd64.deb"});
  EXPECT_EQ(server.requestsTo(kInstallerPath), 0u) << "the Windows installer is not fetched";
  EXPECT_TRUE(launcher.starts().empty());
  EXPECT_EQ(quits, 0);

  // The same release is offered again, but now opening fails, and the launcher's text must reach
  // the caller unchanged.
  launcher.failOpenWith("No application is registered as handling this file");
  EXPECT_EQ(installError(*updater), "No application is registered as handling this file");
}

TEST_F(InstallUpdate, OnLinuxOnlyWebAddressesReachTheBrowser) {
  auto updater = makeUpdater("0.3.2", update::InstallMode::OpenLinuxPackage);
  // The empty address is also what a manifest without "linux_url" gives, since missing keys read
  // as "".
  for (const char* address : {"", "file:///etc/passwd", "javascript:alert(1)"}) {
    auto manifest = manifestFor(installerBytes());
    manifest["linux_url"] = address;
    // One updater is enough for the three addresses because install reads the manifest again on
    // each call.
    server.serveManifest(manifest);
    EXPECT_EQ(installError(*updater), "alamat paket Linux tidak valid") << address;
  }
  EXPECT_TRUE(launcher.openedUris().empty());
}

}  // namespace
}  // namespace pelaso::test
