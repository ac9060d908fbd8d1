// Replayed manifests: a signed manifest states when it was published and when it expires; one
// past its expiry, or published before the newest manifest this installation accepted, is
// refused (and its cause logged) before anything is offered, downloaded or opened.
#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "host/update/manifest_time.h"
#include "tests/host/update/support/error_of.h"
#include "tests/host/update/support/manifest_signer.h"
#include "tests/host/update/support/release_server.h"

namespace pelaso::test {
namespace {

// Drives the updater against a loopback server with a frozen clock and a newest-seen time held in
// memory, so that expiry and replay can be tested to the second. A manifest is dumped, signed and
// served; check() or install() then reads it, and the outcome shows in the error text, the stored
// time, the log and the server's request counts. Most cases build a new updater for each call, so
// what is remembered passes through the fixture's store. A final table checks the time parser that
// these comparisons rest on.
constexpr const char* kNow = "2027-01-10T12:00:00Z";

class ManifestFreshness : public UpdaterTest {
 protected:
  // Serves `manifest`, signed with the test key.
  void serveSigned(const nlohmann::json& manifest) {
    // Dumped once: the signature must cover exactly the bytes served, and a second dump after a
    // change to the manifest would no longer match it.
    const std::string bytes = manifest.dump();
    server.serve(kManifestPath, jsonReply(200, bytes));
    PeerReply signature;
    signature.body = ManifestSigner::testKey().sign(bytes);
    signature.contentType = "text/plain";
    server.serve(kSignaturePath, signature);
  }

  // A build at 0.3.2 whose clock says kNow, remembering the newest time in `stored`.
  std::unique_ptr<update::Updater> updater(
      bool signedBuild, update::InstallMode mode = update::InstallMode::RunInstaller) {
    return makeUpdater("0.3.2", mode, [&](update::UpdaterOptions& o) {
      // Without the key the manifest may lack both times, as the row "neither, unsigned build"
      // shows; times that are present are still enforced.
      if (signedBuild) o.publicKey = ManifestSigner::testKey().publicKeyBase64();
      // A fixed clock lets the table sit one second on either side of a limit. The dereference
      // holds because kNow has the one form the parser reads.
      o.now = [] { return *update::parseManifestTime(kNow); };
      // The callbacks capture the fixture and not this function's arguments, since they run after
      // it has returned. An updater made here must therefore not outlive the fixture.
      o.loadNewestPublished = [this] {
        std::lock_guard lock(mu);
        return stored;
      };
      // Besides replacing the stored time it counts the writes, so a test can tell an unchanged
      // value from one written again.
      o.saveNewestPublished = [this](const std::string& time) {
        std::lock_guard lock(mu);
        stored = time;
        ++saves;
      };
      o.log = [this](const std::string& line) {
        std::lock_guard lock(mu);
        logged.push_back(line);
      };
    });
  }

  // Held inside the callbacks, which an updater may run on another thread. Test bodies read the
  // members without it, once the calls are over.
  std::mutex mu;
  std::string stored;  // the settings file's entry
  int saves = 0;
  std::vector<std::string> logged;
};

// Each row seeds the store, serves one manifest and expects the same verdict from a check and from
// both kinds of install. The limits are exact: with the clock at 12:00:00 an expiry of 12:00:00 is
// already refused, while a publication time equal to the stored one passes. When both times are
// missing in a signed build, the publication time is the one reported.
TEST_F(ManifestFreshness, OnlyAnUnexpiredManifestNoOlderThanTheNewestSeenIsRead) {
  const std::string expired = "release manifest: expired at ";
  const struct {
    const char* name;
    bool signedBuild;
    std::string seen;                      // the newest publication time stored before
    std::optional<std::string> published;  // nothing: the key is left out
    std::optional<std::string> expires;
    std::string error;      // "" when the release comes through
    // Moves forward only with an accepted manifest; a refused one leaves it as it was, even when
    // it was empty.
    std::string seenAfter;  // the stored time afterwards
  } cases[] = {
      {"fresh, nothing seen yet", true, "", "2027-01-09T00:00:00Z", "2027-02-08T00:00:00Z", "",
       "2027-01-09T00:00:00Z"},
      {"fresh, later than the newest seen", true, "2027-01-01T00:00:00Z", "2027-01-09T00:00:00Z",
       "2027-02-08T00:00:00Z", "", "2027-01-09T00:00:00Z"},
      {"the same one again", true, "2027-01-09T00:00:00Z", "2027-01-09T00:00:00Z",
       "2027-02-08T00:00:00Z", "", "2027-01-09T00:00:00Z"},
      {"older than the newest seen", true, "2027-01-09T00:00:00Z", "2027-01-08T23:59:59Z",
       "2027-02-08T00:00:00Z",
       "release manifest: published 2027-01-08T23:59:59Z, before 2027-01-09T00:00:00Z seen "
       "already",
       "2027-01-09T00:00:00Z"},
      {"expired a second ago", true, "", "2026-12-01T00:00:00Z", "2027-01-10T11:59:59Z",
       expired + "2027-01-10T11:59:59Z", ""},
      {"expiring this second", true, "", "2026-12-01T00:00:00Z", kNow, expired + kNow, ""},
      {"expired, even unsigned", false, "", "2026-12-01T00:00:00Z", "2027-01-01T00:00:00Z",
       expired + "2027-01-01T00:00:00Z", ""},
      {"older, even unsigned", false, "2027-01-09T00:00:00Z", "2027-01-02T00:00:00Z",
       "2027-02-08T00:00:00Z",
       "release manifest: published 2027-01-02T00:00:00Z, before 2027-01-09T00:00:00Z seen "
       "already",
       "2027-01-09T00:00:00Z"},
      {"no publication time", true, "", std::nullopt, "2027-02-08T00:00:00Z",
       "release manifest: no publication time", ""},
      {"no expiry", true, "", "2027-01-09T00:00:00Z", std::nullopt,
       "release manifest: no expiry time", ""},
      {"neither, from an older publisher", true, "2027-01-09T00:00:00Z", std::nullopt, std::nullopt,
       "release manifest: no publication time", "2027-01-09T00:00:00Z"},
      {"neither, unsigned build", false, "", std::nullopt, std::nullopt, "", ""},
      {"a time with a zone offset", true, "", "2027-01-09T07:00:00+07:00", "2027-02-08T00:00:00Z",
       "release manifest: \"published\" is not a UTC time (YYYY-MM-DDTHH:MM:SSZ)", ""},
      {"no such day", true, "", "2027-01-09T00:00:00Z", "2027-02-30T00:00:00Z",
       "release manifest: \"expires\" is not a UTC time (YYYY-MM-DDTHH:MM:SSZ)", ""},
      {"an unreadable stored time counts as none", true, "garbage", "2027-01-09T00:00:00Z",
       "2027-02-08T00:00:00Z", "", "2027-01-09T00:00:00Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto manifest = manifestFor(installerBytes());
    // Both keys go first, so that a row with nothing in a column really serves a manifest without
    // that key.
    manifest.erase("published");
    manifest.erase("expires");
    if (c.published) manifest["published"] = *c.published;
    if (c.expires) manifest["expires"] = *c.expires;
    serveSigned(manifest);
    // Store and log start afresh for each row; otherwise a time accepted earlier would decide the
    // next row.
    stored = c.seen;
    logged.clear();
    // The server counts over the whole test, so the rows compare differences.
    const std::size_t downloadsBefore = server.requestsTo(kInstallerPath);
    const std::size_t packagesBefore = server.requestsTo(kPackagePath);

    std::optional<update::Release> found;
    // Three updaters read the manifest one after another. In an accepted row the first saves the
    // publication time and the other two meet that same time in the store, so they also prove that
    // an equal time is no replay.
    EXPECT_EQ(errorOf([&] { found = updater(c.signedBuild)->check(); }), c.error);
    const std::string windows = errorOf([&] { updater(c.signedBuild)->install(); });
    const std::string linux =
        errorOf([&] { updater(c.signedBuild, update::InstallMode::OpenLinuxPackage)->install(); });
    EXPECT_EQ(stored, c.seenAfter);

    if (c.error.empty()) {
      // Stops the test here when nothing was found, before the optional is dereferenced.
      ASSERT_TRUE(found);
      EXPECT_EQ(found->version, "0.4.0");
      EXPECT_EQ(windows, "");
      EXPECT_EQ(linux, "");
      EXPECT_TRUE(logged.empty()) << logged.front();
    } else {
      EXPECT_FALSE(found);
      EXPECT_EQ(windows, c.error);
      EXPECT_EQ(linux, c.error);
      EXPECT_EQ(server.requestsTo(kInstallerPath), downloadsBefore) << "nothing downloaded";
      EXPECT_EQ(server.requestsTo(kPackagePath), packagesBefore) << "nothing downloaded";
      // One line from the check and one from each install. The assertion also guards front() below
      // against an empty list.
      ASSERT_EQ(logged.size(), 3u) << "each refusal logs its cause";
      EXPECT_NE(logged.front().find(c.error), std::string::npos) << logged.front();
    }
  }
  EXPECT_TRUE(launcher.openedUris().empty());
}

// The rollback guard outlives one check: a replay of last week's manifest after this week's
// was read is refused, though it names a version newer than the build's.
TEST_F(ManifestFreshness, AReplayedOlderManifestIsRefusedAfterANewerOneWasRead) {
  // Both versions are above the build's 0.3.2, so the version alone would let either one through.
  auto thisWeek = manifestFor(installerBytes());
  thisWeek["version"] = "0.4.1";
  thisWeek["published"] = "2027-01-09T00:00:00Z";
  thisWeek["expires"] = "2027-02-08T00:00:00Z";
  // Copied after the expiry is set: last week's manifest is still unexpired, and only its
  // publication time can get it refused.
  auto lastWeek = thisWeek;
  lastWeek["version"] = "0.4.0";
  lastWeek["published"] = "2027-01-02T00:00:00Z";

  serveSigned(lastWeek);
  ASSERT_TRUE(updater(true)->check());
  EXPECT_EQ(stored, "2027-01-02T00:00:00Z");
  serveSigned(thisWeek);
  EXPECT_EQ(updater(true)->check()->version, "0.4.1");
  EXPECT_EQ(stored, "2027-01-09T00:00:00Z");
  serveSigned(lastWeek);
  // This is a new updater object, so it can know of the 9 January manifest only through the stored
  // time.
  EXPECT_EQ(errorOf([&] { updater(true)->check(); }),
            "release manifest: published 2027-01-02T00:00:00Z, before 2027-01-09T00:00:00Z seen "
            "already");
  // One write for each of the two accepted manifests; the refused replay adds none.
  EXPECT_EQ(saves, 2) << "a time already seen is not written again";
}

// Without a place to keep it, the newest time lives as long as the updater.
TEST_F(ManifestFreshness, AnUpdaterWithoutAStoreStillRemembersWhatItRead) {
  auto manifest = manifestFor(installerBytes());
  manifest["published"] = "2027-01-09T00:00:00Z";
  manifest["expires"] = "2027-02-08T00:00:00Z";
  // Neither the load nor the save callback is set here. Both checks must go through this one
  // object, as its memory is all there is.
  auto updater = makeUpdater("0.3.2", update::InstallMode::RunInstaller, [](auto& o) {
    o.publicKey = ManifestSigner::testKey().publicKeyBase64();
    o.now = [] { return *update::parseManifestTime(kNow); };
    o.log = [](const std::string&) {};
  });
  serveSigned(manifest);
  ASSERT_TRUE(updater->check());
  // A day older but signed anew and unexpired, so neither the signature nor the expiry explains
  // the refusal.
  manifest["published"] = "2027-01-08T00:00:00Z";
  serveSigned(manifest);
  EXPECT_NE(errorOf([&] { updater->check(); }), "");
}

TEST_F(ManifestFreshness, TheWatcherOffersNothingFromARefusedManifest) {
  auto manifest = manifestFor(installerBytes());
  manifest["expires"] = "2027-01-01T00:00:00Z";
  serveSigned(manifest);
  // Declared before the updater, and so destroyed after it, because the callbacks hold references
  // to both locals.
  std::promise<void> roundOver;
  std::vector<std::string> announced;
  auto watched = makeUpdater("0.3.2", update::InstallMode::RunInstaller, [&](auto& o) {
    o.publicKey = ManifestSigner::testKey().publicKeyBase64();
    o.now = [] { return *update::parseManifestTime(kNow); };
    o.log = [this](const std::string& line) {
      std::lock_guard lock(mu);
      logged.push_back(line);
    };
    // Stands in for the pause between rounds. Returning false has to end the watching: a second
    // call would make set_value() throw.
    o.wait = [&](std::chrono::milliseconds, std::stop_token) {
      roundOver.set_value();
      return false;
    };
  });
  watched->watch([&](const update::Release& r) { announced.push_back(r.version); });
  // Waits until the round is over; stopping earlier could end the watcher before it had read the
  // manifest.
  roundOver.get_future().wait();
  watched->stop();
  EXPECT_TRUE(announced.empty());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged.front().find("expired at 2027-01-01T00:00:00Z"), std::string::npos);
}

// Covers calendar and clock limits as well as the form: 29 February is read in 2028, a leap year,
// but not in 2027, and 24:00:00 or a sixtieth second is refused. What is read must format back to
// the identical text.
TEST(ManifestTime, ReadsOnlyTheOneUtcFormAndWritesItBack) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"2027-01-04T23:06:28Z", true},    {"2028-02-29T00:00:00Z", true},
      {"1970-01-01T00:00:00Z", true},    {"2027-02-29T00:00:00Z", false},
      {"2027-13-01T00:00:00Z", false},   {"2027-01-04T24:00:00Z", false},
      {"2027-01-04T23:60:00Z", false},   {"2027-01-04T23:06:60Z", false},
      {"2027-01-04 23:06:28Z", false},   {"2027-01-04T23:06:28", false},
      {"2027-01-04T23:06:28.5Z", false}, {"2027-01-04T23:06:28+00:00", false},
      {"2027-1-04T23:06:28Z", false},    {" 2027-01-04T23:06:28Z", false},
      {"2027-01-04T23:06:2xZ", false},   {"", false},
  };
  for (const auto& c : cases) {
    const auto time = update::parseManifestTime(c.text);
    EXPECT_EQ(time.has_value(), c.valid) << c.text;
    if (time) {
      EXPECT_EQ(update::formatManifestTime(*time), c.text);
    }
  }
  // One second apart must compare as earlier and later, which the expiry and replay rules depend
  // on.
  EXPECT_LT(*update::parseManifestTime("2027-01-04T23:06:28Z"),
            *update::parseManifestTime("2027-01-04T23:06:29Z"));
}

}  // namespace
}  // namespace pelaso::test
