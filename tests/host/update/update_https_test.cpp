// Transport rules of the self-update: release builds fetch the manifest, the installer and the
// Linux package over https only; no build follows a redirect
// from https back to plain http. An nginx https front with a test certificate stands before the
// loopback release server.
#include <gtest/gtest.h>

#include "service/error.h"
#include "tests/host/update/support/error_of.h"
#include "tests/host/update/support/release_server.h"
#include "tests/host/update/support/tls_front.h"

namespace pelaso::test {
namespace {

// "" expects success; otherwise the error starts with `expected`.
void expectError(const std::string& error, std::string_view expected) {
  // The empty case needs its own branch: every string starts with "", so the prefix test would
  // accept any error as success.
  if (expected.empty()) {
    EXPECT_EQ(error, "");
  } else {
    EXPECT_TRUE(error.starts_with(expected)) << error;
  }
}

// Builds a 302 reply whose Location is taken as given, so a test can point it at either scheme.
PeerReply redirectTo(const std::string& location) {
  PeerReply moved;
  moved.status = 302;
  moved.headers = {{"Location", location}};
  return moved;
}

// The https front passes requests on to the same release server that answers plain http. One
// request count therefore covers both ways in, and a test can switch the scheme by changing only
// the address.
class UpdateOverHttps : public UpdaterTest {
 protected:
  std::unique_ptr<update::Updater> updater(
      bool httpsOnly, const std::string& manifestUrl,
      update::InstallMode mode = update::InstallMode::RunInstaller) {
    return makeUpdater("0.3.2", mode, [&](update::UpdaterOptions& o) {
      o.httpsOnly = httpsOnly;
      // The front's certificate is a test one, so the updater needs its CA file for the https
      // connections to verify.
      o.caFile = front.caFile();
      o.manifestUrl = manifestUrl;
    });
  }
  std::string secure(const std::string& path) const { return front.baseUrl() + path; }

  // Built from the address of the base class's server, which exists by then because base members
  // are constructed first.
  TlsFront front{server.url("")};
};

// Each row turns at most one of the three addresses to plain http and runs a check, an installer
// run and a package install. A plain address only matters to the mode that uses it: with the
// package over http, the check and the installer still succeed.
TEST_F(UpdateOverHttps, ReleaseBuildsRefusePlainHttpBeforeAnyRequest) {
  auto manifest = manifestFor(installerBytes());
  const struct {
    const char* name;
    std::string manifestUrl;
    std::string installerUrl;
    std::string packageUrl;
    const char* checkError;    // "" when the manifest is read
    const char* installError;  // RunInstaller
    const char* openError;     // OpenLinuxPackage
  } cases[] = {
      {"all https", secure(kManifestPath), secure(kInstallerPath), secure(kPackagePath), "", "",
       ""},
      {"manifest over http", server.url(kManifestPath), secure(kInstallerPath),
       secure(kPackagePath), "update: not an https address: ", "update: not an https address: ",
       "update: not an https address: "},
      {"installer over http", secure(kManifestPath), server.url(kInstallerPath),
       secure(kPackagePath), "", "update: not an https address: ", ""},
      {"package over http", secure(kManifestPath), secure(kInstallerPath), server.url(kPackagePath),
       "", "", "alamat paket Linux tidak valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the addresses change from row to row; the served files and their digests stay the same.
    manifest["url"] = c.installerUrl;
    manifest["linux_url"] = c.packageUrl;
    server.serveManifest(manifest);
    const std::size_t manifestsBefore = server.requestsTo(kManifestPath);
    const std::size_t downloadsBefore = server.requestsTo(kInstallerPath);
    const std::size_t startsBefore = launcher.starts().size();
    const std::size_t opensBefore = launcher.openedFiles().size();

    const std::string check = errorOf([&] { updater(true, c.manifestUrl)->check(); });
    const std::string install = errorOf([&] { updater(true, c.manifestUrl)->install(); });
    const std::string open = errorOf(
        [&] { updater(true, c.manifestUrl, update::InstallMode::OpenLinuxPackage)->install(); });

    expectError(check, c.checkError);
    expectError(install, c.installError);
    expectError(open, c.openError);
    // The prefix includes the colon, so "https:" does not match. A readable manifest is fetched
    // three times, once by each updater; a refused address adds no request at all.
    const bool manifestRefused = c.manifestUrl.starts_with("http:");
    EXPECT_EQ(server.requestsTo(kManifestPath), manifestsBefore + (manifestRefused ? 0 : 3));
    // A row without an install error downloads the installer once and starts it once; otherwise
    // neither count moves.
    const bool installs = *c.installError == '\0';
    EXPECT_EQ(server.requestsTo(kInstallerPath), downloadsBefore + (installs ? 1 : 0));
    EXPECT_EQ(launcher.starts().size(), startsBefore + (installs ? 1 : 0));
    EXPECT_EQ(launcher.openedFiles().size(), opensBefore + (*c.openError == '\0' ? 1 : 0));
  }
  // The two rows with an empty openError: everything over https, and only the installer over http.
  EXPECT_EQ(launcher.openedFiles().size(), 2u) << "both packages fetched over https";
  EXPECT_TRUE(launcher.openedUris().empty());
}

// The rule depends on the direction and not on the kind of build: https to http fails even where
// plain http is allowed, while http to https and http to http are followed in a test build.
TEST_F(UpdateOverHttps, RedirectsNeverLeadFromHttpsToHttp) {
  const auto manifest = manifestFor(installerBytes());
  const std::string plainManifest = server.url("/cdn/latest.json");
  const std::string secureManifest = secure("/cdn/latest.json");
  const struct {
    const char* name;
    bool httpsOnly;
    std::string start;     // the manifest address of the build
    std::string location;  // where it redirects
    bool followed;
  } cases[] = {
      {"https to http, test build", false, secure(kManifestPath), plainManifest, false},
      {"https to http, release build", true, secure(kManifestPath), plainManifest, false},
      {"https to https", true, secure(kManifestPath), secureManifest, true},
      {"http to https, test build", false, server.url(kManifestPath), secureManifest, true},
      {"http to http, test build", false, server.url(kManifestPath), plainManifest, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first address answers only with the redirect and the manifest lies at the second, so a
    // release can be found only by following it.
    server.serve(kManifestPath, redirectTo(c.location));
    server.serve("/cdn/latest.json", jsonReply(200, manifest.dump()));
    const std::size_t before = server.requestsTo("/cdn/latest.json");

    std::optional<update::Release> found;
    const std::string error = errorOf([&] { found = updater(c.httpsOnly, c.start)->check(); });

    EXPECT_EQ(found.has_value(), c.followed) << error;
    EXPECT_EQ(error.empty(), c.followed) << error;
    // An error alone would not show that the plain address was left untouched; the target's
    // request count does.
    EXPECT_EQ(server.requestsTo("/cdn/latest.json"), before + (c.followed ? 1 : 0));
  }
}

TEST_F(UpdateOverHttps, AnInstallerRedirectFromHttpsToHttpIsNotFollowed) {
  auto manifest = manifestFor(installerBytes());
  manifest["url"] = secure("/moved/setup.exe");
  server.serveManifest(manifest);
  server.serve("/moved/setup.exe", redirectTo(server.url(kInstallerPath)));
  // httpsOnly is off, so the plain address would be allowed in itself and the failure comes from
  // the redirect. The manifest is read over https first.
  EXPECT_NE(errorOf([&] { updater(false, secure(kManifestPath))->install(); }), "");
  EXPECT_EQ(server.requestsTo(kInstallerPath), 0u);
  EXPECT_TRUE(launcher.starts().empty());
  EXPECT_EQ(quits, 0);
}

}  // namespace
}  // namespace pelaso::test
