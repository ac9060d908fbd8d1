// The freedesktop notifier against a notification peer on a private session bus.
#include "platform/gtk/freedesktop_notifier.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <latch>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "live/desktop_alerts.h"
#include "tests/live/support/event_log.h"
#include "tests/support/process.h"

namespace pelaso::test {
namespace {

using namespace std::chrono_literals;

// One session bus for the whole program: GDBus keeps its session connection for the process.
class PrivateBus : public ::testing::Environment {
 public:
  // Runs before the first test, and so before anything here connects to the session bus. The
  // daemon prints its address to descriptor 1, the captured stdout, and that line becomes
  // DBUS_SESSION_BUS_ADDRESS. GDBus takes the address from there on its first connection, so
  // setting it later would have no effect.
  void SetUp() override {
    daemon_ = std::make_unique<Process>(
        Launch{.argv = {"dbus-daemon", "--config-file=" PELASO_DBUS_CONFIG, "--nofork",
                        "--print-address=1"},
               .captureStdout = true});
    const auto address = daemon_->readLine(kPatience);
    ASSERT_TRUE(address) << "dbus-daemon did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
  }
  void TearDown() override { daemon_.reset(); }

 private:
  std::unique_ptr<Process> daemon_;
};

// Runs the default main context, where the notifier's signal subscriptions are dispatched.
class MainLoopThread {
 public:
  MainLoopThread()
      : loop_(g_main_loop_new(nullptr, FALSE)), thread_([this] { g_main_loop_run(loop_); }) {}
  ~MainLoopThread() {
    // An idle source, so the quit also lands when the loop has not started running yet.
    g_idle_add(
        [](gpointer loop) {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    // The thread still uses loop_ until g_main_loop_run returns, so the join has to come before
    // the unref.
    thread_.join();
    g_main_loop_unref(loop_);
  }
  MainLoopThread(const MainLoopThread&) = delete;
  MainLoopThread& operator=(const MainLoopThread&) = delete;

 private:
  // Declared before thread_, because members are initialised in this order and the thread reads
  // loop_ as soon as it starts.
  GMainLoop* loop_;
  std::thread thread_;
};

// Blocks until the peer replies. A failed call is recorded as a test failure and gives null, so
// callers check the result; otherwise they own it and must unref it. Floating `parameters` are
// consumed by the call, and a null `reply` type accepts a reply of any type.
GVariant* callPeer(const char* method, GVariant* parameters, const GVariantType* reply) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  GError* error = nullptr;
  GVariant* result = g_dbus_connection_call_sync(
      bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "id.pelaso.test.NotificationPeer", method, parameters, reply, G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, &error);
  g_object_unref(bus);
  if (error) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
  }
  return result;
}

// Gives a JSON null when the call failed. Its size is 0, so a test that expects calls still fails
// cleanly. "&s" borrows the text from the reply, which is why parsing comes before the unref.
nlohmann::json peerCalls() {
  GVariant* reply = callPeer("Calls", nullptr, G_VARIANT_TYPE("(s)"));
  if (!reply) return nullptr;
  const gchar* text = nullptr;
  g_variant_get(reply, "(&s)", &text);
  auto calls = nlohmann::json::parse(text);
  g_variant_unref(reply);
  return calls;
}

void peerClick(std::uint32_t id, const char* action) {
  if (GVariant* reply = callPeer("Click", g_variant_new("(us)", id, action), nullptr)) {
    g_variant_unref(reply);
  }
}

// g_variant_new consumes the contents of the builder, which lives on the stack, so nothing of it
// is left to free here.
void peerCapabilities(const std::vector<const char*>& capabilities) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
  for (const char* capability : capabilities) g_variant_builder_add(&list, "s", capability);
  if (GVariant* reply = callPeer("SetCapabilities", g_variant_new("(as)", &list), nullptr)) {
    g_variant_unref(reply);
  }
}

std::unique_ptr<platform::Notifier> makeNotifier() {
  return platform::makeFreedesktopNotifier({"Pelaso Chat", "pelaso-chat"});
}

// Each test starts its own peer and waits for its "ready" line, so ids begin at 1 again and tests
// can name them outright. Members are destroyed in reverse order: alerts, which refers to the
// notifier, goes first and the main loop last.
class Notifications : public ::testing::Test {
 protected:
  void SetUp() override {
    peer_ = std::make_unique<Process>(
        Launch{.argv = {PELASO_SYSTEM_PYTHON, PELASO_NOTIFICATION_PEER}, .captureStdout = true});
    ASSERT_EQ(peer_->readLine(kPatience), "ready");
  }

  MainLoopThread loop_;
  std::unique_ptr<Process> peer_;
  // Created with the fixture, before SetUp starts the peer, so making a notifier must not need a
  // running service.
  std::unique_ptr<platform::Notifier> notifier = makeNotifier();
  live::DesktopAlerts alerts{*notifier};
};

// notify returns an error or nothing, hence EXPECT_FALSE for success. Four notifications give five
// calls, as the second one for the chat first closes id 1. The two with an empty chat stay
// separate although their texts are equal.
TEST_F(Notifications, SameChatWithdrawsTheOneBeforeOthersStandAlone) {
  const std::string dewi = "6281311112222@s.whatsapp.net";
  EXPECT_FALSE(alerts.notify(dewi, "Dewi Lestari", "Halo kak"));
  EXPECT_FALSE(alerts.notify("", "Tes", "Notifikasi uji"));
  EXPECT_FALSE(alerts.notify("", "Tes", "Notifikasi uji"));
  EXPECT_FALSE(alerts.notify(dewi, "Dewi Lestari", "Masih ada?"));

  const auto calls = peerCalls();
  ASSERT_EQ(calls.size(), 5u) << calls.dump(1);
  std::vector<std::string> sequence;
  for (const auto& call : calls)
    sequence.push_back(call["method"].get<std::string>() + " " +
                       std::to_string(call["id"].get<int>()));
  EXPECT_EQ(sequence, (std::vector<std::string>{"Notify 1", "Notify 2", "Notify 3",
                                                "CloseNotification 1", "Notify 4"}));
  EXPECT_EQ(calls[0]["app_name"], "Pelaso Chat");
  EXPECT_EQ(calls[0]["summary"], "Dewi Lestari");
  EXPECT_EQ(calls[0]["body"], "Halo kak");
  // Zero even for a chat: the older notification is withdrawn by its own CloseNotification call,
  // not replaced in place.
  EXPECT_EQ(calls[0]["replaces_id"], 0);
  EXPECT_EQ(calls[0]["actions"][0], "default");
  EXPECT_EQ(calls[4]["body"], "Masih ada?");
}

// Two messages of one chat close together (two page calls on two workers) leave exactly one
// notification on the screen, round after round.
TEST_F(Notifications, TwoNotificationsOfOneChatAtOnceLeaveOne) {
  const std::string chat = "6281311112222@s.whatsapp.net";
  constexpr int kRounds = 15;
  for (int round = 0; round < kRounds; ++round) {
    // Declared before the threads, so both jthreads have joined by the time it is destroyed at the
    // end of the round. Rounds therefore never overlap.
    std::latch start(2);
    auto notify = [&](const char* body) {
      start.arrive_and_wait();
      EXPECT_FALSE(alerts.notify(chat, "Dewi Lestari", body));
    };
    std::jthread first(notify, "Halo");
    std::jthread second(notify, "Kak?");
  }
  // Replays the peer's record in order: Notify 1, CloseNotification 1, Notify 2 would leave {2}.
  std::set<int> open;
  for (const auto& call : peerCalls()) {
    if (call["method"] == "Notify") open.insert(call["id"].get<int>());
    if (call["method"] == "CloseNotification") open.erase(call["id"].get<int>());
  }
  EXPECT_EQ(open.size(), 1u) << "notifications left on the screen";
}

// A customer's text shows as typed: escaped only for a server that reads markup in the body.
// The summary is plain text for every server.
TEST_F(Notifications, TextShowsAsTyped) {
  const struct {
    std::vector<const char*> capabilities;
    const char* body;
  } cases[] = {
      {{"actions", "body", "body-markup"}, "Harga &lt;b&gt;5 &amp; 6&lt;/b&gt; &gt; 4 ya"},
      {{"actions", "body"}, "Harga <b>5 & 6</b> > 4 ya"},
  };
  // Both cases use the same notifier, so a capability list remembered from the first would fail
  // the second.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    peerCapabilities(c.capabilities);
    ASSERT_FALSE(alerts.notify("", "Toko <b>A&B</b>", "Harga <b>5 & 6</b> > 4 ya"));
    const auto calls = peerCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back()["summary"], "Toko <b>A&B</b>");
    EXPECT_EQ(calls.back()["body"], c.body);
  }
}

TEST_F(Notifications, ClickOpensOnlyNotificationsAboutAChat) {
  // Guards `opened`, which the click handler fills on the main loop's thread while the test thread
  // polls it.
  std::mutex mu;
  std::vector<std::string> opened;
  notifier->onClick([&](const platform::NotificationData& data) {
    std::lock_guard lock(mu);
    // A notification without a chat has no payload; "nothing" makes its click visible in the list.
    opened.push_back(live::notificationOpenPayload(data).value_or("nothing"));
  });
  ASSERT_FALSE(alerts.notify("", "Tes", "Notifikasi uji"));                     // id 1
  ASSERT_FALSE(alerts.notify("62813@s.whatsapp.net", "Dewi Lestari", "Halo"));  // id 2

  peerClick(1, "default");
  peerClick(2, "another-action");
  peerClick(77, "default");  // not ours
  peerClick(2, "default");
  // The signals arrive on the other thread after peerClick has returned, so the test has to wait.
  // Only clicks one and four count: id 1 gives "nothing" and id 2 its chat.
  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(mu);
    return opened.size() >= 2;
  }));
  std::lock_guard lock(mu);
  EXPECT_EQ(opened,
            (std::vector<std::string>{"nothing", R"({"chat_jid":"62813@s.whatsapp.net"})"}));
}

// A plain TEST without the fixture: the bus runs, but no peer is started to answer for the
// service, so the call itself must fail.
TEST(NoNotificationService, NotifyReturnsTheServiceError) {
  MainLoopThread loop;
  auto notifier = makeNotifier();
  live::DesktopAlerts alerts(*notifier);
  const auto error = alerts.notify("62813@s.whatsapp.net", "Tes", "x");
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("org.freedesktop.Notifications"), std::string::npos) << *error;
}

}  // namespace
}  // namespace pelaso::test

// GoogleTest takes ownership of a registered environment and deletes it, hence the release(). It
// must be registered before RUN_ALL_TESTS, which runs its SetUp ahead of the tests.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(std::make_unique<pelaso::test::PrivateBus>().release());
  return RUN_ALL_TESTS();
}
