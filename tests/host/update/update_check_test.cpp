// CheckUpdate against a loopback release server: what counts as a newer release, and the errors
// the page sees.
#include <gtest/gtest.h>

#include "service/error.h"
#include "tests/host/update/support/release_server.h"
#include "tests/support/closed_port.h"

namespace pelaso::test {
namespace {

using update::Release;

// The marker for success differs from "", so an error with an empty text would not pass for
// success. Exceptions of other types are not caught and fail the test.
std::string checkError(update::Updater& updater) {
  try {
    updater.check();
  } catch (const Error& e) {
    return e.what();
  }
  return "<no error>";
}

using UpdateCheck = UpdaterTest;

TEST_F(UpdateCheck, DevelopmentBuildMakesNoRequestAtAll) {
  // 9.9.9 would be an update for a numbered build, so the empty result comes from the version
  // "dev" and not from the manifest.
  server.serveManifest({{"version", "9.9.9"}});
  auto updater = makeUpdater("dev");
  EXPECT_EQ(updater->check(), std::nullopt);
  try {
    updater->install();
    // Needed because an install() that simply returned would otherwise pass unnoticed.
    ADD_FAILURE() << "install must refuse";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "sudah versi terbaru");
  }
  // Counts requests to all paths, for check() and install() together.
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(launcher.starts().empty());
  EXPECT_TRUE(launcher.openedUris().empty());
}

TEST_F(UpdateCheck, ReturnsTheWholeReleaseOnlyWhenItIsNewer) {
  // Parts compare as numbers: 0.3.10 is newer than 0.3.9 although it sorts before it as text. A
  // leading "v" is accepted, a pre-release of the running version is not newer, and a version that
  // cannot be read means no update instead of an error.
  const struct {
    const char* manifestVersion;
    bool newer;
  } cases[] = {
      {"v0.4.0", true},     {"0.3.10", true},   {"0.3.9", false},
      {"0.3.9-rc1", false}, {"garbage", false},
  };
  auto updater = makeUpdater("0.3.9");
  for (const auto& c : cases) {
    server.serveManifest({{"version", c.manifestVersion},
                          {"url", "https://dl.pelaso.test/setup.exe"},
                          {"sha256", "AB12"},
                          {"linux_url", "https://dl.pelaso.test/pelaso.deb"},
                          {"notes", "other keys are ignored"}});
    const auto found = updater->check();
    ASSERT_EQ(found.has_value(), c.newer) << c.manifestVersion;
    if (!found) continue;
    // The text comes back as the manifest has it, "v" included. The short "AB12" also passes
    // through as it is: check() does not judge the digest's form.
    EXPECT_EQ(found->version, c.manifestVersion);
    EXPECT_EQ(found->url, "https://dl.pelaso.test/setup.exe");
    EXPECT_EQ(found->sha256, "AB12");
    EXPECT_EQ(found->linuxUrl, "https://dl.pelaso.test/pelaso.deb");
  }
  // One request per check, also where nothing newer was found: five rows, five requests, so no
  // answer is reused.
  EXPECT_EQ(server.requestsTo(kManifestPath), std::size(cases));
}

TEST_F(UpdateCheck, MissingKeysAreEmptyTexts) {
  // A null "sha256" counts the same as the absent "url" and "linux_url". The release is still
  // reported, so code that uses it must expect empty fields.
  server.serveManifest({{"version", "1.0.0"}, {"sha256", nullptr}});
  const auto found = makeUpdater("0.3.2")->check();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->url, "");
  EXPECT_EQ(found->sha256, "");
  EXPECT_EQ(found->linuxUrl, "");
}

TEST_F(UpdateCheck, FollowsRedirectsToTheManifest) {
  PeerReply moved;
  moved.status = 302;
  // The target is a bare path, which has to be resolved against the server's address.
  moved.headers = {{"Location", "/cdn/latest.json"}};
  server.serve(kManifestPath, moved);
  server.serve("/cdn/latest.json", jsonReply(200, R"({"version":"0.4.0"})"));
  const auto found = makeUpdater("0.3.2")->check();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->version, "0.4.0");
}

TEST_F(UpdateCheck, FailuresReachThePageAsTheirText) {
  // The 503 row carries a valid, newer manifest: the status decides before the body counts. 1E400
  // is correct JSON but too large for a double, so the parser raises out_of_range instead of
  // parse_error, and both have to arrive as the service's Error for checkError to catch them.
  const struct {
    const char* name;
    int status;
    const char* body;
    const char* error;  // the start of the error's text
  } cases[] = {
      {"not found", 404, "{}", "update check: 404 Not Found"},
      {"server error", 503, R"({"version":"9.9.9"})", "update check: 503 Service Unavailable"},
      {"not JSON", 200, "<html>maintenance</html>",
       "release manifest: [json.exception.parse_error"},
      {"not an object", 200, R"(["0.4.0"])", "release manifest: a array, not an object"},
      {"version not a text", 200, R"({"version":4})",
       "release manifest: \"version\" is a number, not a text"},
      {"number beyond a double", 200, R"({"version":"9.9.9","size":1E400})",
       "release manifest: [json.exception.out_of_range"},
  };
  // One updater serves all rows, so a failed check must not spoil the next.
  auto updater = makeUpdater("0.3.2");
  for (const auto& c : cases) {
    server.serve(kManifestPath, jsonReply(c.status, c.body));
    const std::string error = checkError(*updater);
    // Just the start is compared, as the JSON library's own wording follows its exception name.
    // Status errors have no such tail and must match in full below.
    EXPECT_TRUE(error.starts_with(c.error)) << c.name << ": " << error;
    if (c.status != 200) {
      EXPECT_EQ(error, c.error) << c.name;
    }
  }
}

TEST_F(UpdateCheck, TransportFailuresAndSlowServersAreErrors) {
  ClosedPort closed;
  auto refused = makeUpdater("0.3.2", update::InstallMode::RunInstaller,
                             [&](update::UpdaterOptions& o) { o.manifestUrl = closed.baseUrl(); });
  // The wording comes from the transport, so the test asks for an error and not for a particular
  // text.
  EXPECT_NE(checkError(*refused), "<no error>");

  // A manifest slower than the check's time-out (20 seconds in the program).
  PeerReply slow = jsonReply(200, R"({"version":"0.4.0"})");
  slow.delay = std::chrono::minutes(5);  // cut short when the server stops
  server.serve(kManifestPath, slow);
  // With 200 milliseconds in place of the usual time-out the check gives up long before the
  // five-minute reply, and the test stays quick.
  auto impatient = makeUpdater(
      "0.3.2", update::InstallMode::RunInstaller,
      [](update::UpdaterOptions& o) { o.checkTimeout = std::chrono::milliseconds(200); });
  const std::string error = checkError(*impatient);
  EXPECT_TRUE(error.starts_with("Operation timed out")) << error;
}

}  // namespace
}  // namespace pelaso::test
