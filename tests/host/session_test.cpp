// Sign-in, sign-out, session restore and the organisation choice against the real simulator.
#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include "host/app.h"
#include "host/credentials.h"
#include "platform/headless/headless_shell.h"
#include "platform/headless/memory_secret_store.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

namespace pelaso {
namespace {

using nlohmann::json;

// Each test gets its own simulator, settings folder and in-memory credential store. A test that
// builds a second App on them sees what the first one left behind, which is how a restart is
// played here.
class SessionTest : public ::testing::Test {
 protected:
  // The service address is a parameter because stored tokens are looked up by it, and one test
  // needs an address where nobody answers. The config holds a pointer to the fixture's store,
  // which outlives an App local to a test body.
  std::unique_ptr<App> makeApp(const std::string& api) {
    AppConfig config;
    config.apiURL = api;
    config.settingsFile = dir.path() / "settings.json";
    config.secrets = &secrets;
    config.callThreads = 1;
    config.httpTimeout = std::chrono::seconds(10);
    return std::make_unique<App>(std::move(config));
  }

  // Returns the value of the first header with exactly this name, case included. A missing header
  // and an empty one both give "", so a check against "" covers either.
  std::string header(const json& entry, const std::string& name) {
    for (const auto& h : entry["headers"]) {
      if (h[0] == name) return h[1];
    }
    return "";
  }

  test::SimProcess sim;
  test::TempDir dir;
  platform::MemorySecretStore secrets;
};

TEST_F(SessionTest, BootWithoutStoredTokenHasNoUser) {
  auto app = makeApp(sim.url());
  auto boot = json::parse(app->Boot());
  EXPECT_TRUE(boot["user"].is_null());
  EXPECT_EQ(boot["settings"]["api_url"], sim.url());
  // The default of 0 covers a path with no entry in the counts. Boot with no stored token must not
  // try a refresh at all.
  EXPECT_EQ(sim.control("GET", "/requests").value("/api/auth/refresh", 0), 0);
}

TEST_F(SessionTest, LoginTrimsTheEmailOnlyAndRestoresAfterRestart) {
  {
    auto app = makeApp(sim.url());
    // The first argument does not redirect the sign-in: the token is found under the simulator's
    // address below. The blanks and the tab around the email are trimmed.
    auto user = json::parse(app->Login("ignored", "  owner@demo.test \t", "demo-pelaso"));
    EXPECT_EQ(user["email"], "owner@demo.test");
    // The tokens stay in the host; the answer handed to the page leaves them out.
    EXPECT_FALSE(user.contains("tokens"));
    EXPECT_EQ(app->settings().email, "owner@demo.test");
    EXPECT_EQ(loadSettings(dir.path() / "settings.json").email, "owner@demo.test");
    EXPECT_NE(loadRefreshToken(secrets, sim.url()), "");
    // The refresh token lives in the credential store, never in the file.
    std::ifstream in(dir.path() / "settings.json");
    std::string file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(file.find(loadRefreshToken(secrets, sim.url())), std::string::npos);

    // A password with blanks is sent as it is (and refused here).
    EXPECT_THROW(app->Login("", "owner@demo.test", " demo-pelaso "), Error);
    // The last recorded sign-in is the refused one, so its body shows the password exactly as
    // sent, blanks included.
    auto log = sim.requests("/api/auth/authenticate");
    EXPECT_EQ(json::parse(log.back()["body"].get<std::string>())["password"], " demo-pelaso ");
  }
  // A failed sign-in left the stored token: the next start restores the session.
  const std::string before = loadRefreshToken(secrets, sim.url());
  // The first App is gone by now; this one has only the settings file and the credential store to
  // go on.
  auto app = makeApp(sim.url());
  auto boot = json::parse(app->Boot());
  ASSERT_TRUE(boot["user"].is_object());
  EXPECT_EQ(boot["user"]["email"], "owner@demo.test");
  EXPECT_NE(loadRefreshToken(secrets, sim.url()), before) << "the rotated token is stored";
}

// A refusal by the service is final for the token, so Boot drops it and the next start does not
// offer it again.
TEST_F(SessionTest, BootWithARejectedTokenDeletesIt) {
  saveRefreshToken(secrets, sim.url(), "no-such-token");
  auto app = makeApp(sim.url());
  EXPECT_TRUE(json::parse(app->Boot())["user"].is_null());
  EXPECT_EQ(loadRefreshToken(secrets, sim.url()), "");
}

// A failed connection says nothing about the token. Boot reports no user but must keep the token,
// or being offline at one start would sign the user out for good.
TEST_F(SessionTest, BootWithTheServiceUnreachableKeepsTheToken) {
  const std::string closed = "http://127.0.0.1:9";  // discard port: nothing listens
  saveRefreshToken(secrets, closed, "kept-token");
  auto app = makeApp(closed);
  EXPECT_TRUE(json::parse(app->Boot())["user"].is_null());
  EXPECT_EQ(loadRefreshToken(secrets, closed), "kept-token");
}

TEST_F(SessionTest, OrganisationChoiceAndHeaders) {
  auto app = makeApp(sim.url());
  app->Login("", "owner@demo.test", "demo-pelaso");
  auto orgs = json::parse(app->Orgs());
  ASSERT_EQ(orgs.size(), 2u);
  const std::string first = orgs[0]["id"], second = orgs[1]["id"];

  app->SelectOrg(first);
  auto devices = json::parse(app->Devices());
  ASSERT_FALSE(devices.empty());
  app->SelectDevice(devices[0]["jid"]);
  app->SelectOrg(first);  // the same organisation keeps the number
  EXPECT_EQ(app->settings().device_jid, devices[0]["jid"]);
  app->SelectOrg(second);  // another forgets it
  EXPECT_EQ(app->settings().device_jid, "");
  EXPECT_EQ(loadSettings(dir.path() / "settings.json").org_id, second);

  app->Orgs();
  // The list of organisations is requested without the header even while one is chosen; the
  // devices request below carries the choice.
  EXPECT_EQ(header(sim.requests("/api/orgs").back(), "X-Organization"), "");
  app->Devices();
  EXPECT_EQ(header(sim.requests("/api/wa/devices").back(), "X-Organization"), second);
}

TEST_F(SessionTest, ControlCharactersNeverReachAHeaderOrTheSettings) {
  auto app = makeApp(sim.url());
  app->Login("", "owner@demo.test", "demo-pelaso");
  const std::string org = json::parse(app->Orgs())[0]["id"];
  app->SelectOrg(org);
  const std::string device = json::parse(app->Devices())[0]["jid"];
  app->SelectDevice(device);

  for (const char* method : {"SelectOrg", "SelectDevice"}) {
    // The four values are a line break followed by a whole header, a bare trailing newline, a NUL
    // in the middle and a leading carriage return. The explicit length 5 keeps the NUL: without it
    // the string would end at "org" and hold no control character.
    for (const std::string& value :
         {org + "\r\nX-Injected: 1", org + "\n", std::string("org\0x", 5), "\r" + device}) {
      SCOPED_TRACE(json(value).dump());
      // Called through the bridge, as the page does, so a refusal arrives as a failed result with
      // a message rather than as an exception.
      const auto result =
          app->bridge().invoke(json{{"method", method}, {"args", json::array({value})}}.dump());
      EXPECT_FALSE(result.ok);
      EXPECT_EQ(result.value, std::string("argumen ke-1 untuk ") + method + " tidak valid");
    }
  }
  // Eight refused calls later, the file still holds the values chosen before the loop.
  const Settings stored = loadSettings(dir.path() / "settings.json");
  EXPECT_EQ(stored.org_id, org);
  EXPECT_EQ(stored.device_jid, device);
  app->Devices();
  const auto sent = sim.requests("/api/wa/devices").back();
  EXPECT_EQ(header(sent, "X-Organization"), org);
  EXPECT_EQ(header(sent, "X-Injected"), "");
}

TEST_F(SessionTest, LogoutKeepsTheSettingsAndDeletesTheTokenQuietly) {
  auto app = makeApp(sim.url());
  platform::HeadlessShell shell;
  auto options = app->shellOptions(true);
  // run() blocks until the app quits, so it gets its own thread while the test drives the app. The
  // event list is read only after running.get(), when the shell has finished.
  auto running = std::async(std::launch::async, [&] { return shell.run(options); });
  ASSERT_TRUE(shell.waitUntilStarted(std::chrono::seconds(10)));

  app->Login("", "agent@demo.test", "demo-pelaso");
  auto orgs = json::parse(app->Orgs());
  ASSERT_EQ(orgs.size(), 1u);
  app->SelectOrg(orgs[0]["id"]);
  app->Logout();

  EXPECT_EQ(loadRefreshToken(secrets, sim.url()), "");
  EXPECT_EQ(sim.control("GET", "/requests").value("/api/auth/logout", 0), 1);
  auto boot = json::parse(app->Boot());
  EXPECT_TRUE(boot["user"].is_null());
  EXPECT_EQ(boot["settings"]["email"], "agent@demo.test");
  EXPECT_EQ(boot["settings"]["org_id"], orgs[0]["id"]);
  EXPECT_THROW(app->Orgs(), Error);  // no tokens any more
  app->Quit();
  running.get();
  // The feeds may report themselves live between signing in and out; nothing else is told.
  for (const auto& event : shell.events()) {
    EXPECT_EQ(event.name, "live") << "signing out is not an expiry";
  }
}

TEST_F(SessionTest, ARejectedRefreshAnywhereEndsTheSession) {
  auto app = makeApp(sim.url());
  platform::HeadlessShell shell;
  auto options = app->shellOptions(true);
  auto running = std::async(std::launch::async, [&] { return shell.run(options); });
  ASSERT_TRUE(shell.waitUntilStarted(std::chrono::seconds(10)));
  app->Login("", "owner@demo.test", "demo-pelaso");
  // Refreshes are refused before the tokens expire, so no refresh can slip in between. The live
  // feeds run too: whichever request meets the refusal first ends the session for all.
  sim.control("POST", "/refresh", {{"mode", "status"}, {"status", 401}});
  // With the access tokens expired, the next request is refused and has to refresh, which the
  // simulator now answers with 401.
  sim.control("POST", "/tokens/expire", json::object());
  // This throws whether the call meets the refused refresh itself or a feed got there first and
  // the tokens are already gone.
  EXPECT_THROW(app->Orgs(), Error);
  // The event may come from a feed's thread, so the test waits for it instead of expecting it as
  // soon as the call fails.
  EXPECT_TRUE(shell.waitForEvent("auth:expired", std::chrono::seconds(5)));
  EXPECT_EQ(app->api().tokens().access, "");
  app->flushCredentials();  // written off the client's lock, on the writer's thread
  EXPECT_EQ(loadRefreshToken(secrets, sim.url()), "");
  app->Quit();
  running.get();
}

}  // namespace
}  // namespace pelaso
