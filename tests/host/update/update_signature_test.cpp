// The signed release manifest: with a key in the build, only a manifest whose detached
// signature ("<manifest>.sig", Base64) verifies over its exact bytes is read; anything else
// is an error, nothing is announced, downloaded, started or opened.
#include <gtest/gtest.h>

#include <future>

#include "host/files/base64.h"
#include "service/error.h"
#include "tests/host/update/support/error_of.h"
#include "tests/host/update/support/manifest_signer.h"
#include "tests/host/update/support/release_server.h"

namespace pelaso::test {
namespace {

// Serves a manifest and its signature from the test's release server, runs check() and install()
// on updaters holding the test key, and compares the error text with the requests, starts and
// opened files on record. The table test keeps one server and launcher for all its rows, so
// effects are measured as differences from counts taken at the start of a row. The watcher test
// lets one round finish on another thread before it looks. The last two tests cover a build
// without a key and the key pair itself.
PeerReply textReply(std::string body) {
  PeerReply reply;
  reply.body = std::move(body);
  reply.contentType = "text/plain";
  return reply;
}

// openssl base64 writes 64 characters a line.
std::string wrapped(const std::string& base64) {
  // Splits once only, so it suits text of 64 to 128 characters: substr(64) throws
  // std::out_of_range on shorter text, and a longer rest would stay on one line.
  return base64.substr(0, 64) + "\n" + base64.substr(64) + "\n";
}

class SignedManifest : public UpdaterTest {
 protected:
  std::unique_ptr<update::Updater> signedUpdater(update::InstallMode mode) {
    return makeUpdater("0.3.2", mode, [&](update::UpdaterOptions& o) {
      o.publicKey = ManifestSigner::testKey().publicKeyBase64();
    });
  }
};

TEST_F(SignedManifest, OnlyAValidSignatureOverTheExactBytesLetsTheReleaseThrough) {
  const auto signer = ManifestSigner::testKey();
  const auto stranger = ManifestSigner::freshKey();
  const std::string manifest = manifestFor(installerBytes()).dump();
  std::string changed = manifest;
  // find() gives the index of the leading '0' and + 2 lands on the '4'. The length stays the same,
  // so this row differs from the first in a single byte.
  changed[changed.find("0.4.0") + 2] = '5';  // "0.4.0" -> "0.5.0", still valid JSON
  const std::string good = signer.sign(manifest);
  // Each row departs from the first in the manifest or in the signature. The "one byte short" row
  // decodes the good signature, drops its first byte and encodes the rest again: still proper
  // Base64, so the wrong length is what makes it malformed, not a mismatch.
  const struct {
    const char* name;
    std::string served;                    // the manifest's bytes as served
    std::optional<std::string> signature;  // nothing: 404
    const char* error;                     // "" when the release comes through
  } cases[] = {
      {"good signature", manifest, good, ""},
      {"good, wrapped over lines with a final line break", manifest, wrapped(good), ""},
      {"a changed byte", changed, good, "release manifest: signature does not match"},
      {"missing", manifest, std::nullopt, "release manifest: no signature: 404 Not Found"},
      {"malformed: not Base64", manifest, "not a signature!",
       "release manifest: malformed signature"},
      {"malformed: empty", manifest, "", "release manifest: malformed signature"},
      {"malformed: one byte short", manifest,
       files::encodeBase64(files::decodeBase64(good).substr(1)),
       "release manifest: malformed signature"},
      {"by another key", manifest, stranger.sign(manifest),
       "release manifest: signature does not match"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both paths are set anew in every row, so the signature of the row before cannot decide this
    // one.
    server.serve(kManifestPath, jsonReply(200, c.served));
    if (c.signature) {
      server.serve(kSignaturePath, textReply(*c.signature));
    } else {
      server.serve(kSignaturePath, jsonReply(404, "{}"));
    }
    const std::size_t downloadsBefore = server.requestsTo(kInstallerPath);
    const std::size_t opensBefore = launcher.openedFiles().size();
    const std::size_t startsBefore = launcher.starts().size();

    std::optional<update::Release> found;
    // When check() throws, the assignment never happens and found stays empty, which the refusal
    // branch below relies on.
    EXPECT_EQ(errorOf([&] { found = signedUpdater(update::InstallMode::RunInstaller)->check(); }),
              c.error);
    // Every call gets a new updater, so neither install can lean on what an earlier object already
    // verified.
    const std::string windows =
        errorOf([&] { signedUpdater(update::InstallMode::RunInstaller)->install(); });
    const std::string linux =
        errorOf([&] { signedUpdater(update::InstallMode::OpenLinuxPackage)->install(); });

    if (*c.error == '\0') {
      ASSERT_TRUE(found);
      EXPECT_EQ(found->version, "0.4.0");
      EXPECT_EQ(windows, "");
      EXPECT_EQ(linux, "");
      // Two installs succeeded, yet this path is asked for once: one install ends in a started
      // program, the other in an opened file, hence one more of each below.
      EXPECT_EQ(server.requestsTo(kInstallerPath), downloadsBefore + 1);
      EXPECT_EQ(launcher.starts().size(), startsBefore + 1);
      EXPECT_EQ(launcher.openedFiles().size(), opensBefore + 1);
    } else {
      EXPECT_FALSE(found);
      EXPECT_EQ(windows, c.error);
      EXPECT_EQ(linux, c.error);
      EXPECT_EQ(server.requestsTo(kInstallerPath), downloadsBefore) << "nothing downloaded";
      EXPECT_EQ(launcher.starts().size(), startsBefore) << "nothing started";
      EXPECT_EQ(launcher.openedFiles().size(), opensBefore) << "nothing opened";
    }
  }
  EXPECT_TRUE(launcher.openedUris().empty()) << "the browser is never involved";
}

TEST_F(SignedManifest, TheWatcherAnnouncesNothingWithoutAValidSignature) {
  server.serveManifest({{"version", "0.4.0"}});
  server.serve(kSignaturePath, textReply(ManifestSigner::freshKey().sign("{}")));
  // Declared before the updater, as is announced, because its callbacks hold references to both;
  // locals are destroyed in reverse order, so the updater goes first.
  std::promise<void> roundOver;
  std::vector<std::string> announced;
  auto updater = makeUpdater("0.3.2", update::InstallMode::RunInstaller, [&](auto& o) {
    o.publicKey = ManifestSigner::testKey().publicKeyBase64();
    // Called after the round's check, so the promise marks a finished round. Returning false
    // matters: a second set_value() would throw std::future_error.
    o.wait = [&](std::chrono::milliseconds, std::stop_token) {
      roundOver.set_value();
      return false;  // one round only
    };
  });
  updater->watch([&](const update::Release& r) { announced.push_back(r.version); });
  roundOver.get_future().wait();
  // The watcher's thread writes announced without a lock; it is read only after stop() has ended
  // that thread.
  updater->stop();
  EXPECT_TRUE(announced.empty());
  // The one signature request shows that the round got past fetching the manifest, so the silence
  // comes from the signature.
  EXPECT_EQ(server.requestsTo(kSignaturePath), 1u);
}

TEST_F(SignedManifest, ABuildWithoutAKeyAsksForNoSignature) {
  server.serveManifest({{"version", "0.4.0"}});
  EXPECT_TRUE(makeUpdater("0.3.2")->check());
  EXPECT_EQ(server.requestsTo(kSignaturePath), 0u);
}

TEST(ManifestTestKey, TheCommittedPublicHalfBelongsToTheTestKey) {
  // The committed text may end in line breaks, which publicKeyBase64() does not have; they are cut
  // off before comparing.
  std::string committed = committedTestPublicKey();
  while (!committed.empty() && committed.back() == '\n') committed.pop_back();
  EXPECT_EQ(committed, ManifestSigner::testKey().publicKeyBase64());
}

}  // namespace
}  // namespace pelaso::test
