#include "host/app.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "host/credentials.h"
#include "platform/headless/headless_launcher.h"
#include "platform/headless/headless_shell.h"
#include "platform/headless/memory_secret_store.h"
#include "platform/headless/recording_notifier.h"
#include "tests/support/http_peer.h"
#include "tests/support/temp_dir.h"

namespace pelaso {
namespace {

// The "same address" settings case below spells this address out inside its JSON, so the two must
// change together.
constexpr const char* kApi = "http://127.0.0.1:9";

// An App on the headless shell, run on its own thread like the real shell's loop.
class AppTest : public ::testing::Test {
 protected:
  // A test that stopped early still ends the shell it started.
  void TearDown() override {
    // The future is valid only between runShell and the get() that collects the result, so a test
    // that never started the shell, or already ended it, skips this.
    if (running.valid()) {
      shell.quit();
      running.wait();
    }
  }

  // The adjust callback runs after the defaults are set, so a test can replace any of them. The
  // config holds plain pointers to the fixture's store and notifier, which live longer than an App
  // local to a test body.
  std::unique_ptr<App> makeApp(const std::function<void(AppConfig&)>& adjust = {}) {
    AppConfig config;
    config.apiURL = kApi;
    config.settingsFile = settingsFile();
    config.secrets = &secrets;
    config.callThreads = 2;
    config.notifier = &notifier;
    if (adjust) adjust(config);
    return std::make_unique<App>(std::move(config));
  }

  // The options stay in a member because the shell's thread reads them while it runs and the tests
  // call their callbacks as a desktop would. Returning only once the shell has started lets a test
  // look at the window or its events straight away.
  void runShell(App& app, bool hidden = false) {
    options = app.shellOptions(hidden);
    running = std::async(std::launch::async, [this] { return shell.run(options); });
    ASSERT_TRUE(shell.waitUntilStarted(std::chrono::seconds(10)));
  }

  std::filesystem::path settingsFile() const {
    return dir.path() / "pelaso-chat" / "settings.json";
  }

  // The stream is a temporary, closed at the end of the statement, so the text is complete on disk
  // before an App is made to read it.
  void writeSettings(const std::string& text) {
    std::filesystem::create_directories(settingsFile().parent_path());
    std::ofstream(settingsFile()) << text;
  }

  test::TempDir dir;
  platform::MemorySecretStore secrets;
  platform::RecordingNotifier notifier;
  platform::HeadlessShell shell;
  platform::ShellOptions options;
  // Declared last and so destroyed first: a future from std::async blocks in its destructor until
  // run() returns, while the shell and options it uses still exist.
  std::future<std::optional<std::string>> running;
};

TEST_F(AppTest, StartResetsSettingsOfAnotherServiceInMemoryOnly) {
  struct Case {
    const char* name;
    const char* file;
    Settings want;
  };
  const Case cases[] = {
      {"another address",
       R"({"api_url":"https://old.example","email":"a@b.id","org_id":"o1","device_jid":"d1","relay_id":"r1","relay_enabled":true})",
       {kApi, "a@b.id", "", "", "r1", true}},
      {"no address",
       R"({"email":"a@b.id","org_id":"o1","device_jid":"d1"})",
       {kApi, "a@b.id", "", "", "", false}},
      {"same address",
       R"({"api_url":"http://127.0.0.1:9","org_id":"o1","device_jid":"d1"})",
       {kApi, "", "o1", "d1", "", false}},
  };
  for (const auto& c : cases) {
    writeSettings(c.file);
    auto app = makeApp();
    EXPECT_EQ(app->settings(), c.want) << c.name;
    EXPECT_EQ(app->api().tokens().org, c.want.org_id) << c.name;
    EXPECT_EQ(app->api().tokens().base, kApi) << c.name;
    // Compared byte for byte with the input: the reset must not reach the disk merely because an
    // App started.
    std::ifstream in(settingsFile());
    std::string onDisk((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(onDisk, c.file) << c.name << ": the file is rewritten only by a save";
  }
}

TEST_F(AppTest, SaveWritesASnapshotAndKeepsMemoryWhenTheWriteFails) {
  auto app = makeApp();
  app->save([](Settings& s) { s.email = "sari@toko.id"; });
  EXPECT_EQ(loadSettings(settingsFile()).email, "sari@toko.id");
  EXPECT_EQ(loadSettings(settingsFile()).api_url, kApi);

  // Make the folder unwritable by putting a file where it must be.
  std::filesystem::remove_all(settingsFile().parent_path());
  // A file in the folder's place makes the write fail whatever rights the test runs with; removing
  // permissions would not stop root.
  std::ofstream(settingsFile().parent_path()) << "x";
  // The failed write must not throw out of save, and the change must still be visible in memory.
  app->save([](Settings& s) { s.org_id = "o2"; });
  EXPECT_EQ(app->settings().org_id, "o2");
}

// Four threads save 25 times each, 100 saves in all. Which one lands last is left open, so only
// the form of the value is checked.
TEST_F(AppTest, ConcurrentSavesEachWriteACompleteFile) {
  auto app = makeApp();
  std::vector<std::jthread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        app->save(
            [&](Settings& s) { s.org_id = "org-" + std::to_string(t) + "-" + std::to_string(i); });
      }
    });
  }
  // Destroying a jthread joins it, so every save has finished before the file is read.
  writers.clear();
  auto onDisk = loadSettings(settingsFile());
  EXPECT_EQ(onDisk.api_url, kApi);
  EXPECT_EQ(onDisk.org_id.rfind("org-", 0), 0u) << "a torn or empty file: " << onDisk.org_id;
}

// The newest release manifest accepted is remembered in the settings file, beside the user's
// settings and keys a newer version wrote, so a replayed older one is refused after a restart.
TEST_F(AppTest, TheNewestManifestTimeOutlivesARestart) {
  // Guards the manifest text, which the peer's handler reads while the test's thread replaces it
  // between checks.
  std::mutex mu;
  std::string manifest;
  test::HttpPeer releases([&](const test::RecordedRequest&) {
    std::lock_guard lock(mu);
    return test::jsonReply(200, manifest);
  });
  // Only the publishing time varies. The version stays above the App's own 0.3.2 and the expiry
  // far ahead, so a refusal can come from the time alone.
  const auto serve = [&](const std::string& published) {
    std::lock_guard lock(mu);
    manifest = R"({"version":"0.4.0","published":")" + published +
               R"(","expires":"2999-01-01T00:00:00Z"})";
  };
  platform::HeadlessLauncher launcher;
  const auto appWithUpdates = [&] {
    return makeApp([&](AppConfig& config) {
      config.launcher = &launcher;
      config.updates.version = "0.3.2";
      config.updates.manifestUrl = releases.baseUrl() + "/releases/latest.json";
      config.updates.log = [](const std::string&) {};
    });
  };
  const auto checkUpdate = [](App& app) {
    return app.bridge().invoke(R"({"method":"CheckUpdate","args":[]})");
  };
  writeSettings(R"({"email": "sari@toko.id", "theme": "dark"})");

  serve("2027-01-09T00:00:00Z");
  {
    // This App is gone at the end of the block, so the next one can know the accepted time only
    // from the settings file.
    auto app = appWithUpdates();
    const auto found = checkUpdate(*app);
    ASSERT_TRUE(found.ok) << found.value;
    EXPECT_NE(found.value.find("0.4.0"), std::string::npos) << found.value;
  }
  const auto onDisk = loadSettings(settingsFile());
  EXPECT_EQ(onDisk.update_published, "2027-01-09T00:00:00Z");
  EXPECT_EQ(onDisk.email, "sari@toko.id");
  std::ifstream in(settingsFile());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(R"("theme": "dark")"), std::string::npos) << text;

  // One week older than the manifest accepted above.
  serve("2027-01-02T00:00:00Z");
  auto restarted = appWithUpdates();
  const auto replay = checkUpdate(*restarted);
  EXPECT_FALSE(replay.ok);
  EXPECT_NE(replay.value.find("before 2027-01-09T00:00:00Z seen already"), std::string::npos)
      << replay.value;
  restarted->save([](Settings& s) { s.org_id = "o1"; });
  EXPECT_EQ(loadSettings(settingsFile()).update_published, "2027-01-09T00:00:00Z")
      << "other saves keep it";
}

TEST_F(AppTest, TokenChangesReachTheCredentialStoreAndExpiryReachesThePage) {
  auto app = makeApp();
  // Before the shell runs: the token is stored, but there is no page to tell.
  // Written on the writer's thread, off the client's lock: flushed before each look.
  app->api().setTokens("a1", "r1");
  app->flushCredentials();
  EXPECT_EQ(loadRefreshToken(secrets, kApi), "r1");
  app->api().setTokens("", "");
  app->flushCredentials();
  EXPECT_EQ(loadRefreshToken(secrets, kApi), "");
  EXPECT_TRUE(shell.events().empty());

  runShell(*app);
  app->api().setTokens("a2", "r2");
  app->flushCredentials();
  EXPECT_EQ(loadRefreshToken(secrets, kApi), "r2");
  EXPECT_TRUE(shell.events().empty());
  // Dropping the tokens while the shell runs raises the event; storing a2 and r2 did not. There is
  // no flush before the check, so the event must be there when setTokens returns, even if the
  // store is written later.
  app->api().setTokens("", "");
  ASSERT_EQ(shell.events().size(), 1u);
  EXPECT_EQ(shell.events()[0].name, "auth:expired");
  EXPECT_FALSE(shell.events()[0].payload.has_value());
  app->flushCredentials();
  EXPECT_EQ(loadRefreshToken(secrets, kApi), "");

  app->Quit();
  EXPECT_EQ(running.get(), std::nullopt);
}

TEST_F(AppTest, WindowOperationsWaitForTheShell) {
  auto app = makeApp();
  app->focus();  // no context yet: nothing happens, nothing crashes
  // An early Quit must not be remembered: the shell started next still has to run and answer.
  app->Quit();
  runShell(*app, /*hidden=*/true);
  EXPECT_FALSE(shell.visible());
  options.onSecondInstance();  // a second launch brings the window forward
  EXPECT_TRUE(shell.visible());
  EXPECT_EQ(shell.showCount(), 1);
  EXPECT_EQ(shell.title(), "Pelaso Chat");
  app->Quit();
  EXPECT_EQ(running.get(), std::nullopt);
}

TEST_F(AppTest, QuitFromThePageEndsTheShell) {
  auto app = makeApp();
  runShell(*app);
  std::promise<platform::CallResult> answer;
  options.onCall({R"({"method":"Quit","args":[]})",
                  [&](platform::CallResult r) { answer.set_value(std::move(r)); }});
  auto result = answer.get_future().get();
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.value, "null");
  // Checked before get(), which would otherwise block for good if the shell did not end.
  ASSERT_EQ(running.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(running.get(), std::nullopt);
}

// Both notifications are raised before the shell runs. One with a chat takes the chat's JID as its
// id, which is why it can be clicked by that JID; the one without a chat has its id looked up from
// the record.
TEST_F(AppTest, NotificationClicksOpenOnlyChats) {
  auto app = makeApp();
  ASSERT_EQ(app->Notify("62811@s.whatsapp.net", "Sari", "Halo kak"), std::nullopt);
  ASSERT_EQ(app->Notify("", "Tim", "Rapat jam 3"), std::nullopt);
  runShell(*app, /*hidden=*/true);

  std::vector<platform::Notification> shown;
  // The notifier records other actions too, so only those that showed something are counted.
  for (const auto& e : notifier.entries()) {
    if (e.action == "show") shown.push_back(e.notification);
  }
  ASSERT_EQ(shown.size(), 2u);
  const std::string aboutTeam = shown[1].id;
  ASSERT_TRUE(notifier.click(aboutTeam));  // no chat: nothing happens
  EXPECT_FALSE(shell.visible());
  EXPECT_TRUE(shell.events().empty());

  ASSERT_TRUE(notifier.click("62811@s.whatsapp.net"));
  EXPECT_TRUE(shell.visible());
  ASSERT_EQ(shell.events().size(), 1u);
  EXPECT_EQ(shell.events()[0].name, "notify:open");
  EXPECT_EQ(nlohmann::json::parse(*shell.events()[0].payload),
            nlohmann::json({{"chat_jid", "62811@s.whatsapp.net"}}));

  app->Quit();
  running.get();
  // The notifier still knows the entry, hence true, but the event count stays at 1.
  EXPECT_TRUE(notifier.click("62811@s.whatsapp.net"));  // after shutdown: no handler, no event
  EXPECT_EQ(shell.events().size(), 1u);
}

TEST_F(AppTest, UnreadCountInTheTitle) {
  auto app = makeApp();
  runShell(*app);
  // The count is written without digit grouping, and going back to 0 removes the prefix.
  for (auto [count, title] : std::vector<std::pair<long long, std::string>>{
           {3, "(3) Pelaso Chat"}, {1234, "(1234) Pelaso Chat"}, {0, "Pelaso Chat"}}) {
    auto r =
        app->bridge().invoke(R"({"method":"SetUnread","args":[)" + std::to_string(count) + "]}");
    EXPECT_TRUE(r.ok) << r.value;
    EXPECT_EQ(shell.title(), title);
  }
  app->Quit();
  running.get();
}

TEST_F(AppTest, WindowOptions) {
  auto app = makeApp();
  auto o = app->shellOptions(false);
  EXPECT_EQ(o.width, 1180);
  EXPECT_EQ(o.height, 760);
  EXPECT_EQ(o.minWidth, 760);
  EXPECT_EQ(o.minHeight, 520);
  EXPECT_EQ(o.background.r, 244);
  EXPECT_EQ(o.background.g, 245);
  EXPECT_EQ(o.background.b, 247);
  EXPECT_EQ(o.background.a, 1);
  EXPECT_TRUE(o.hideOnClose);
  EXPECT_FALSE(o.iconPng.empty());
  // A PNG file begins with the byte 0x89 followed by these three letters, hence the offset of 1.
  EXPECT_EQ(o.iconPng.substr(1, 3), "PNG");
}

}  // namespace
}  // namespace pelaso
