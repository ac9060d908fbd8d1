// InstallUpdate: the download checked against the manifest's digest, the installer started with
// "/S" and the program quitting only after that; on Linux the package checked the same way and
// handed to the desktop's package installer, the browser only when the download cannot start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <thread>

#include "host/update/download_file.h"
#include "service/error.h"
#include "tests/host/update/support/release_server.h"
#include "tests/support/text_file.h"

namespace pelaso::test {
namespace {

// Runs whole installs against a loopback release server and a recording launcher, then checks what
// was started, opened or left on disk. The path followed is manifest, version, download into a new
// folder, digest, and only then the hand-over to the installer or the desktop. Failures along that
// path must leave the temporary folder as it was and the program running. DownloadFile is also
// tested by itself, because creating the file without following links is what the install relies
// on. Table rows share one server, launcher and folder, so many checks compare with a state taken
// before the row.
constexpr const char* kInstallerName = "pelaso-chat-setup-0.4.0.exe";

using InstallUpdate = UpdaterTest;

// Another user of the shared temporary folder may have put a link where a fixed name would be.
TEST_F(InstallUpdate, NothingPlantedInTheTemporaryFolderIsWrittenThrough) {
  const auto victim = dir.path() / "victim";
  std::ofstream(victim) << "precious";
  // The link sits where a download straight into the temporary folder would land, under the
  // installer's own name. Writing through it would overwrite the victim.
  std::filesystem::create_symlink(victim, dir.path() / kInstallerName);
  server.serveManifest(manifestFor(installerBytes()));

  EXPECT_EQ(installError(*makeUpdater("0.3.2")), "");
  EXPECT_EQ(readFile(victim), "precious");
  ASSERT_EQ(launcher.starts().size(), 1u);
  // The installer runs from a folder of its own, not from the shared one, so the planted name is
  // never in the way.
  EXPECT_NE(launcher.starts().front().program.parent_path(), dir.path());
  EXPECT_EQ(readFile(launcher.starts().front().program), installerBytes());
}

// Creation must fail whenever the name is taken, whatever takes it. The dangling link is the
// subtle row: its target does not exist, so an ordinary create would follow the link and make the
// target.
TEST(DownloadFile, CreatesOnlyANewFileAndNeverThroughALink) {
  TempDir dir;
  const auto victim = dir.path() / "victim";
  const auto missing = dir.path() / "missing";
  std::ofstream(victim) << "precious";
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
    // A new name for each row, because what the previous rows planted or wrote stays in the
    // folder.
    const auto path = dir.path() / ("setup-" + std::to_string(++n) + ".exe");
    c.plant(path);
    try {
      update::DownloadFile file(path);
      file.write("new bytes");
      // A SHA-256 digest is 32 bytes, which makes 64 characters in hexadecimal.
      EXPECT_EQ(file.finish().size(), 64u);
      EXPECT_TRUE(c.creates);
      EXPECT_EQ(readFile(path), "new bytes");
      struct stat info {};
      // lstat does not follow links, so the mode is that of the path itself. The mask leaves the
      // permission bits and drops the file type.
      ASSERT_EQ(::lstat(path.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u) << "only the user reads or runs it";
    } catch (const Error& e) {
      EXPECT_FALSE(c.creates) << e.what();
      // The prefix with the path shows that opening the file failed, not a later write.
      EXPECT_TRUE(std::string(e.what()).starts_with("open " + path.string() + ": ")) << e.what();
    }
  }
  EXPECT_EQ(readFile(victim), "precious");
  // exists() follows links, so this looks at the target of the dangling link, which must not have
  // been created.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// The rows fail one step later each time: at the version, at reading the manifest and at the
// download. Each row serves its own manifest reply, replacing the one before, so the 500 does not
// carry over to the third row.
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
    EXPECT_TRUE(entries(dir.path()).empty()) << "nothing left behind";
  }
  EXPECT_TRUE(launcher.starts().empty());
  EXPECT_EQ(quits, 0);
  // The count includes the request answered with 404. The first two rows stop before asking for
  // the installer.
  EXPECT_EQ(server.requestsTo(kInstallerPath), 1u) << "only the last case gets that far";
}

TEST_F(InstallUpdate, ACutDownloadIsAnError) {
  server.serveManifest(manifestFor(installerBytes()));
  PeerReply cut;
  // The connection breaks instead of giving an HTTP status, so the test asks only for some error
  // and not for a particular text.
  cut.dropConnection = true;
  server.serve(kInstallerPath, cut);
  EXPECT_NE(installError(*makeUpdater("0.3.2")), "");
  EXPECT_TRUE(launcher.starts().empty());
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(entries(dir.path()).empty()) << "the partial file and its folder are gone";
}

// Runs every row in one temporary folder, where an accepted package stays behind for the desktop's
// installer. Later rows therefore start from a folder that is not empty, and a rejection must
// remove its own download without touching that package.
TEST_F(InstallUpdate, OnLinuxHandsOverOnlyAPackageWhoseDigestMatches) {
  const std::string package = packageBytes();
  const std::string right = sha256Hex(package);
  std::string wrong = right;
  // Changes one digit to a different one whatever it was, so the digest keeps its length and stays
  // hexadecimal.
  wrong[3] = wrong[3] == '0' ? '1' : '0';
  const struct {
    const char* name;
    std::optional<std::string> sha256;  // "linux_sha256"; nothing: the key is missing
    // The package fits within 1 MiB but not within 64 KiB. The last row keeps the right digest, so
    // its size alone gets it refused.
    std::uintmax_t limit;
    const char* error;  // "" when the file is handed over
  } cases[] = {
      {"right", right, 1 << 20, ""},
      {"upper case", upper(right), 1 << 20, ""},
      {"one digit off", wrong, 1 << 20, "file update rusak, coba lagi"},
      {"the installer's digest", sha256Hex(installerBytes()), 1 << 20,
       "file update rusak, coba lagi"},
      {"missing", std::nullopt, 1 << 20, "file update rusak, coba lagi"},
      {"larger than allowed", right, 64 * 1024, "unduh update: file terlalu besar"},
  };
  std::vector<std::filesystem::path> handedOver;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto manifest = manifestFor(installerBytes());
    if (c.sha256) {
      manifest["linux_sha256"] = *c.sha256;
    } else {
      manifest.erase("linux_sha256");
    }
    server.serveManifest(manifest);
    const auto entriesBefore = entries(dir.path());
    std::string atHandOver;
    // Reads the file at the moment of the hand-over; a look afterwards could not tell whether it
    // was complete by then.
    launcher.onOpenFile([&](const auto& file) { atHandOver = readFile(file); });
    const std::size_t opensBefore = launcher.openedFiles().size();

    const std::string error =
        installError(*makeUpdater("0.3.2", update::InstallMode::OpenLinuxPackage,
                                  [&](update::UpdaterOptions& o) { o.downloadLimit = c.limit; }));

    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(launcher.openedUris().empty()) << "the browser is never involved";
    EXPECT_TRUE(launcher.starts().empty());
    EXPECT_EQ(quits, 0) << "the program keeps running";
    if (*c.error == '\0') {
      const auto opened = launcher.openedFiles();
      ASSERT_EQ(opened.size(), opensBefore + 1) << "handed over exactly once";
      const auto& file = opened.back();
      EXPECT_EQ(file.filename(), "pelaso-chat_0.4.0.deb");
      // Two levels up is the temporary folder: the package lies in a subfolder made for it, not
      // beside other users' files.
      EXPECT_EQ(file.parent_path().parent_path(), dir.path());
      EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions(),
                std::filesystem::perms::owner_all)
          << "a folder only the user can enter";
      EXPECT_TRUE(atHandOver == package) << "the package was not complete when handed over";
      EXPECT_TRUE(readFile(file) == package) << "it stays for the installer to read";
      handedOver.push_back(file);
    } else {
      EXPECT_EQ(launcher.openedFiles().size(), opensBefore) << "nothing handed over";
      EXPECT_EQ(entries(dir.path()), entriesBefore) << "a rejected download must be deleted";
    }
  }
  // The right digest in lower and in upper case. Each row has its own updater, so the clearing of
  // the earlier package works across updater objects.
  ASSERT_EQ(handedOver.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(handedOver.front()))
      << "the next package handed over clears the one before";
}

TEST_F(InstallUpdate, OnLinuxThePackagesFolderOpensWhenNothingTakesThePackage) {
  server.serveManifest(manifestFor(installerBytes()));
  // Refuses only the package itself. Opening its folder, which has no .deb extension, goes through
  // and is the one call recorded.
  launcher.onOpenFile([](const std::filesystem::path& file) {
    if (file.extension() == ".deb") throw std::runtime_error("No application is registered");
  });
  EXPECT_EQ(installError(*makeUpdater("0.3.2", update::InstallMode::OpenLinuxPackage)), "");
  ASSERT_EQ(launcher.openedFiles().size(), 1u);
  const auto folder = launcher.openedFiles().front();
  EXPECT_EQ(folder.parent_path(), dir.path());
  EXPECT_EQ(readFile(folder / "pelaso-chat_0.4.0.deb"), packageBytes());

  // Holds the folder handed over just now. From here the hook refuses folders too, so the second
  // install has no way left and its error comes out.
  const auto before = entries(dir.path());
  launcher.onOpenFile([](const std::filesystem::path&) {
    throw std::runtime_error("No application is registered");
  });
  EXPECT_EQ(installError(*makeUpdater("0.3.2", update::InstallMode::OpenLinuxPackage)),
            "No application is registered");
  EXPECT_EQ(entries(dir.path()), before)
      << "a package nobody took is removed; the one handed over before stays";
  EXPECT_TRUE(launcher.openedUris().empty());
}

// The browser takes over only when the download cannot begin; a server that answers decides.
TEST_F(InstallUpdate, OnLinuxTheBrowserGetsThePackageOnlyWhenTheDownloadCannotStart) {
  // Port 1 on the loopback interface, where nothing is expected to listen, so the connection is
  // refused at once.
  const std::string unreachable = "http://127.0.0.1:1/pelaso-chat_0.4.0_amd64.deb";
  const struct {
    const char* name;
    // Empty keeps the address that manifestFor() put in, which leads to the test server.
    std::string linuxUrl;
    bool blockFolder;  // a file where the download folder would be made
    std::optional<PeerReply> reply;
    const char* error;
    bool browser;
  } cases[] = {
      {"nothing listens", unreachable, false, std::nullopt, "", true},
      {"no folder can be made", "", true, std::nullopt, "", true},
      {"the server answers 404", "", false, jsonReply(404, "{}"), "unduh update: 404 Not Found",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto manifest = manifestFor(installerBytes());
    if (!c.linuxUrl.empty()) manifest["linux_url"] = c.linuxUrl;
    if (c.reply) server.serve(kPackagePath, *c.reply);
    server.serveManifest(manifest);
    // Read back from the manifest, so it is right both for a replaced address and for the one
    // kept.
    const std::string expectedUri = manifest["linux_url"];
    const auto blocked = dir.path() / "blocked";
    if (c.blockFolder) std::ofstream(blocked) << "";
    const std::size_t urisBefore = launcher.openedUris().size();

    const std::string error = installError(*makeUpdater(
        "0.3.2", update::InstallMode::OpenLinuxPackage, [&](update::UpdaterOptions& o) {
          // A directory cannot be made below a regular file, so creating the download folder fails
          // before any request for the package.
          if (c.blockFolder) o.downloadDir = blocked / "updates";
        }));

    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(launcher.openedFiles().empty());
    if (c.browser) {
      ASSERT_EQ(launcher.openedUris().size(), urisBefore + 1);
      EXPECT_EQ(launcher.openedUris().back(), expectedUri);
    } else {
      EXPECT_EQ(launcher.openedUris().size(), urisBefore);
    }
    // The test's own obstacle goes first, or the check for an empty folder would find it. Removing
    // a path that does not exist is not an error.
    std::filesystem::remove(blocked);
    EXPECT_TRUE(entries(dir.path()).empty()) << "nothing left behind";
  }
  EXPECT_EQ(quits, 0);

  // When the browser cannot be opened either, nothing is left to try and the launcher's message
  // reaches the caller.
  launcher.failOpenWith("No application is registered as handling this file");
  auto manifest = manifestFor(installerBytes());
  manifest["linux_url"] = unreachable;
  server.serveManifest(manifest);
  EXPECT_EQ(installError(*makeUpdater("0.3.2", update::InstallMode::OpenLinuxPackage)),
            "No application is registered as handling this file");
}

// Quitting while the package server has not answered yet: the download ends at once, and a
// stopped download is no reason to send the user to the browser.
TEST_F(InstallUpdate, OnLinuxStoppingBeforeTheServerAnswersHandsNothingOver) {
  auto manifest = manifestFor(installerBytes());
  PeerReply held;
  held.delay = std::chrono::hours(1);  // cut short when the server stops
  server.serve(kPackagePath, held);
  server.serveManifest(manifest);
  auto updater = makeUpdater("0.3.2", update::InstallMode::OpenLinuxPackage);
  // install() blocks on the held reply, so it runs on another thread while this one waits for the
  // request and then stops the updater.
  auto installing = std::async(std::launch::async, [&] { return installError(*updater); });
  // The bound only keeps a broken test from hanging.
  for (int i = 0; i < 3000 && server.requestsTo(kPackagePath) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(server.requestsTo(kPackagePath), 1u);
  updater->stop();
  // get() waits for the install to end, so the launcher and the folder are examined only when
  // nothing can change them any more.
  EXPECT_EQ(installing.get(), "update dibatalkan");
  EXPECT_TRUE(launcher.openedUris().empty());
  EXPECT_TRUE(launcher.openedFiles().empty());
  EXPECT_TRUE(entries(dir.path()).empty());
}

// The address is checked before anything else is done with it: neither the launcher nor the
// package server hears of an empty, file or script address. One updater serves all three rows, so
// a refusal does not keep it from reading the next manifest.
TEST_F(InstallUpdate, OnLinuxOnlyWebAddressesReachTheBrowser) {
  auto updater = makeUpdater("0.3.2", update::InstallMode::OpenLinuxPackage);
  for (const char* address : {"", "file:///etc/passwd", "javascript:alert(1)"}) {
    auto manifest = manifestFor(installerBytes());
    manifest["linux_url"] = address;
    server.serveManifest(manifest);
    EXPECT_EQ(installError(*updater), "alamat paket Linux tidak valid") << address;
  }
  EXPECT_TRUE(launcher.openedUris().empty());
  EXPECT_TRUE(launcher.openedFiles().empty());
  EXPECT_EQ(server.requestsTo(kPackagePath), 0u);
}

}  // namespace
}  // namespace pelaso::test
