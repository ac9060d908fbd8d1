// The page's calls against a stalled service, and quitting while they are under way: quick host
// calls never wait behind the network, Quit cancels what is in flight before it stops the rest,
// and the credential store is written outside the client's lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "host/app.h"
#include "host/credentials.h"
#include "platform/headless/headless_shell.h"
#include "platform/headless/memory_secret_store.h"
#include "tests/support/http_peer.h"
#include "tests/support/latch.h"
#include "tests/support/temp_dir.h"

namespace pelaso {
namespace {

using test::HttpPeer;
using test::PeerReply;
using test::RecordedRequest;

constexpr const char* kOk = R"({"code":"ok","message":"","payload":{"data":{"id":1}}})";

// A service that takes every request and never answers (until the test ends).
PeerReply neverAnswer(const RecordedRequest&) { return {.delay = std::chrono::hours(1)}; }

// Sets an environment variable for one test (unset for nullopt) and puts it back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { previous_ ? ::setenv(name_, previous_->c_str(), 1) : ::unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// Answers of page calls, counted as they arrive.
class Answers {
 public:
  std::function<void(platform::CallResult)> slot() {
    return [this](platform::CallResult r) {
      std::lock_guard lock(mu_);
      results_.push_back(std::move(r));
      arrived_.notify_all();
    };
  }
  std::size_t count() const {
    std::lock_guard lock(mu_);
    return results_.size();
  }
  std::vector<platform::CallResult> waitFor(std::size_t n) const {
    std::unique_lock lock(mu_);
    arrived_.wait(lock, [&] { return results_.size() >= n; });
    return results_;
  }

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable arrived_;
  std::vector<platform::CallResult> results_;
};

std::string message(const std::string& method, const nlohmann::json& args) {
  return nlohmann::json{{"method", method}, {"args", args}}.dump();
}

class QuitTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (running.valid()) {
      shell.quit();
      running.wait();
    }
  }

  std::unique_ptr<App> makeApp(const std::string& api) {
    AppConfig config;
    config.apiURL = api;
    config.settingsFile = dir.path() / "settings.json";
    config.secrets = &secrets;
    config.callThreads = 2;
    return std::make_unique<App>(std::move(config));
  }

  void runShell(App& app) {
    options = app.shellOptions(false);
    running = std::async(std::launch::async, [this] { return shell.run(options); });
    ASSERT_TRUE(shell.waitUntilStarted(std::chrono::seconds(10)));
  }

  // Sends a page call the way the shell does; the answer arrives on `answers`.
  void pageCall(const std::string& method, const nlohmann::json& args, Answers& answers) {
    options.onCall({message(method, args), answers.slot()});
  }

  // Waits (without a deadline) until the service has seen n requests.
  static void waitForRequests(const HttpPeer& peer, std::size_t n) {
    while (peer.requests().size() < n) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  test::TempDir dir;
  platform::MemorySecretStore secrets;
  platform::HeadlessShell shell;
  platform::ShellOptions options;
  std::future<std::optional<std::string>> running;
};

TEST_F(QuitTest, QuickCallsAnswerWhileTwentyCallsWaitOnAStalledService) {
  HttpPeer silent(neverAnswer);
  auto app = makeApp(silent.baseUrl());
  app->api().setTokensQuietly("acc-1", "ref-1");
  runShell(*app);

  Answers stalled;
  for (int i = 0; i < 20; ++i) {
    pageCall("Call", {"GET", "/api/chats", nlohmann::json::object(), ""}, stalled);
  }
  waitForRequests(silent, 2);  // both network workers are held by the service

  struct Case {
    const char* method;
    nlohmann::json args;
  };
  const std::vector<Case> quick = {{"SetUnread", {4}},
                                   {"Version", nlohmann::json::array()},
                                   {"RelayState", nlohmann::json::array()},
                                   {"Live", nlohmann::json::array()}};
  for (const Case& c : quick) {
    Answers answer;
    pageCall(c.method, c.args, answer);
    EXPECT_TRUE(answer.waitFor(1)[0].ok) << c.method;
  }
  EXPECT_EQ(shell.title(), "(4) Pelaso Chat");
  EXPECT_EQ(stalled.count(), 0u) << "the quick calls were answered after the stalled ones";

  Answers quit;
  pageCall("Quit", nlohmann::json::array(), quit);
  EXPECT_TRUE(quit.waitFor(1)[0].ok);
  EXPECT_EQ(running.get(), std::nullopt);
  // Quit cancelled the stalled calls: every one has been answered, none as a success.
  ASSERT_EQ(stalled.count(), 20u);
  for (const auto& r : stalled.waitFor(20)) EXPECT_FALSE(r.ok) << r.value;

  Answers late;
  pageCall("SetUnread", {1}, late);
  EXPECT_EQ(late.waitFor(1)[0].value, "aplikasi sedang ditutup");
}

// Run under AddressSanitizer in CI: a sign-in and a slow call still under way when the app
// quits end without touching what shutdown took down, and start no live feed.
TEST_F(QuitTest, QuitWithASignInAndASlowCallInFlightStartsNothing) {
  HttpPeer service([&](const RecordedRequest& r) -> PeerReply {
    if (r.path() == "/api/auth/authenticate") {
      return {.body = R"({"code":"ok","message":"","payload":{"data":{"email":"a@b.id",)"
                      R"("tokens":{"access_token":"a1","refresh_token":"r1"}}}})",
              .delay = std::chrono::hours(1)};
    }
    if (r.path() == "/api/slow") return neverAnswer(r);
    return test::jsonReply(200, kOk);
  });
  auto app = makeApp(service.baseUrl());
  app->api().setTokensQuietly("acc-1", "ref-1");
  runShell(*app);

  Answers answers;
  pageCall("Login", {"", "a@b.id", "rahasia"}, answers);
  pageCall("Call", {"GET", "/api/slow", nlohmann::json::object(), ""}, answers);
  waitForRequests(service, 2);
  app->Quit();
  EXPECT_EQ(running.get(), std::nullopt);

  const auto results = answers.waitFor(2);
  for (const auto& r : results) EXPECT_FALSE(r.ok) << r.value;
  EXPECT_FALSE(app->Live());
  for (const auto& r : service.requests()) {
    EXPECT_EQ(r.path().find("/ws"), std::string::npos) << "a feed was started: " << r.target;
  }
  app.reset();  // what the calls used goes away only now; nothing may still run
}

TEST_F(QuitTest, DroppedAndPickedFilesAreTheOnlyOnesThePageMayRead) {
  auto app = makeApp("http://127.0.0.1:9");
  runShell(*app);
  const auto dropped = dir.path() / "dropped.txt";
  const auto other = dir.path() / "other.txt";
  std::ofstream(dropped) << "boleh";
  std::ofstream(other) << "rahasia";

  options.onFilesDropped({dropped.string()});
  EXPECT_EQ(app->bridge().invoke(message("ReadText", {dropped.string()})).value, "\"boleh\"");
  const std::vector<std::string> refusedPaths = {other.string(), "/etc/passwd",
                                                 dropped.string() + "/../other.txt"};
  for (const std::string& path : refusedPaths) {
    for (const char* method : {"ReadText", "FileInfo"}) {
      auto refused = app->bridge().invoke(message(method, {path}));
      EXPECT_FALSE(refused.ok) << method << " " << path;
      EXPECT_EQ(refused.value, "stat " + path + ": No such file or directory") << method;
    }
    auto upload = app->bridge().invoke(message(
        "CallForm", {"POST", "/api/contacts/import", nlohmann::json::object(), {{"file", path}}}));
    EXPECT_EQ(upload.value, "open " + path + ": No such file or directory");
  }
  app->Quit();
  running.get();
}

// The staging folder is the user's runtime folder's own; without one it is a folder of a new
// random name in the temporary folder (/tmp when TMPDIR names a missing one). Shutdown removes
// it without an error escaping, whatever the environment.
TEST_F(QuitTest, StagingFolderPlaceAndRemovalWhateverTheEnvironment) {
  test::TempDir runtime;
  std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  struct Case {
    const char* name;
    std::optional<std::string> xdgRuntime;
    std::string tmpdir;
    std::filesystem::path parent;  // where the folder is made
    bool ownName;                  // "pelaso-chat-paste" rather than a random name
  };
  const std::vector<Case> cases = {
      {"runtime folder", runtime.path().string(), dir.path().string(), runtime.path(), true},
      {"no runtime folder", std::nullopt, dir.path().string(), dir.path(), false},
      {"a runtime folder others can enter", dir.path().string(), dir.path().string(), dir.path(),
       false},
      {"TMPDIR names a missing folder", std::nullopt, (dir.path() / "gone").string(), "/tmp",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv xdg("XDG_RUNTIME_DIR", c.xdgRuntime);
    ScopedEnv tmp("TMPDIR", c.tmpdir);
    auto app = makeApp("http://127.0.0.1:9");
    platform::HeadlessShell caseShell;  // a shell runs once
    auto caseOptions = app->shellOptions(false);
    auto caseRun = std::async(std::launch::async, [&] { return caseShell.run(caseOptions); });
    ASSERT_TRUE(caseShell.waitUntilStarted(std::chrono::seconds(10)));

    auto staged = app->bridge().invoke(message("StageFile", {"image.png", "YWJj"}));
    EXPECT_TRUE(staged.ok) << staged.value;
    std::filesystem::path folder;
    if (staged.ok) {
      const auto path = nlohmann::json::parse(staged.value).get<std::string>();
      folder = std::filesystem::path(path).parent_path();
      EXPECT_EQ(folder.parent_path(), c.parent);
      if (c.ownName) {
        EXPECT_EQ(folder.filename(), "pelaso-chat-paste");
      } else {
        EXPECT_TRUE(folder.filename().string().starts_with("pelaso-chat-paste-")) << folder;
      }
      EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::mask,
                std::filesystem::perms::owner_all);
      // The page may read what it staged.
      EXPECT_TRUE(app->bridge().invoke(message("FileInfo", {path})).ok);
    }
    app->Quit();
    EXPECT_EQ(caseRun.get(), std::nullopt);  // an exception in shutdown would surface here
    if (!folder.empty()) {
      EXPECT_FALSE(std::filesystem::exists(folder));
    }
  }
}

// A credential store that holds every write until the test lets it go.
class GatedStore final : public platform::SecretStore {
 public:
  std::string load(const std::string& s, const std::string& a) override {
    return inner_.load(s, a);
  }
  bool store(const std::string& s, const std::string& a, const std::string& secret) override {
    entered_.count_down();
    open_.wait();
    return inner_.store(s, a, secret);
  }
  bool remove(const std::string& s, const std::string& a) override { return inner_.remove(s, a); }
  void waitUntilWriting() { entered_.wait(); }
  void letGo() { open_.count_down(); }

 private:
  platform::MemorySecretStore inner_;
  test::Latch entered_{1};
  test::Latch open_{1};
};

TEST_F(QuitTest, TheCredentialStoreIsWrittenOutsideTheClientsLock) {
  std::atomic<int> chats{0};
  HttpPeer service([&](const RecordedRequest& r) -> PeerReply {
    if (r.path() == "/api/auth/refresh") {
      return test::jsonReply(
          200,
          R"({"code":"ok","message":"","payload":{"data":{"tokens":{"access_token":"a2","refresh_token":"r2"}}}})");
    }
    if (chats++ == 0) return test::jsonReply(401, R"({"code":"unauthorized","message":"expired"})");
    return test::jsonReply(200, kOk);
  });
  GatedStore store;
  AppConfig config;
  config.apiURL = service.baseUrl();
  config.settingsFile = dir.path() / "settings.json";
  config.secrets = &store;
  config.callThreads = 2;
  App app(std::move(config));
  app.api().setTokensQuietly("a1", "r1");

  auto call = std::async(std::launch::async, [&] {
    return app.bridge().invoke(
        message("Call", {"GET", "/api/chats", nlohmann::json::object(), ""}));
  });
  store.waitUntilWriting();  // the refreshed token is on its way to the store, which stalls
  // The client is free meanwhile: its tokens can be read and the call completes.
  EXPECT_EQ(app.api().tokens().access, "a2");
  EXPECT_TRUE(call.get().ok);
  store.letGo();
  app.flushCredentials();
  EXPECT_EQ(loadRefreshToken(store, service.baseUrl()), "r2");
}

}  // namespace
}  // namespace pelaso
