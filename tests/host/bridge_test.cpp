/*
 * Checks how a JSON message from the page becomes a handler call and an answer. Handlers are
 * registered by name with expose, optionally on a lane; invoke runs one and returns its result
 * directly, while dispatch hands the call to a worker and answers through a callback. Errors
 * thrown by a handler come back as a result with ok false and the text as value. The last test
 * holds handlers on latches to show that the lanes do not block each other and that close first
 * bars new calls, then waits for running ones.
 */
#include "host/bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "service/error.h"
#include "service/unsent.h"
#include "tests/support/latch.h"

namespace pelaso {
namespace {

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() : bridge(pool) {
    bridge.expose("Echo", [](const nlohmann::json& args) { return args.dump(); });
    // Indexes passed to argument start at 0, but the error text counts from 1: a missing times,
    // index 1, is reported as "argumen ke-2".
    bridge.expose("Greet", [](const nlohmann::json& args) {
      auto name = argument<std::string>(args, 0, "Greet");
      auto times = argument<int>(args, 1, "Greet");
      return nlohmann::json(std::string(static_cast<std::size_t>(times), '!') + name).dump();
    });
    bridge.expose(
        "Fail", [](const nlohmann::json&) -> std::string { throw Error("nomor tidak ditemukan"); });
    bridge.expose("Unsent", [](const nlohmann::json&) -> std::string {
      throw service::NotSent("tidak bisa terhubung ke server: Couldn't connect to server");
    });
  }
  // Declared before the bridge, which is built on it, so the pool is also destroyed after it.
  WorkerPool pool{2};
  Bridge bridge;
};

TEST_F(BridgeTest, CallsAndRejections) {
  struct Case {
    const char* message;
    bool ok;
    const char* value;
  };
  const Case cases[] = {
      {R"({"method":"Echo","args":[1,"a",null]})", true, R"([1,"a",null])"},
      {R"({"method":"Echo"})", true, "[]"},
      {R"({"method":"Greet","args":["Sari",2]})", true, R"("!!Sari")"},
      {R"({"method":"Greet","args":["Sari"]})", false, "argumen ke-2 untuk Greet tidak valid"},
      {R"({"method":"Greet","args":[3,2]})", false, "argumen ke-1 untuk Greet tidak valid"},
      {R"({"method":"Fail","args":[]})", false, "nomor tidak ditemukan"},
      // Only a request that never left carries the tag the page reads.
      {R"({"method":"Unsent","args":[]})", false,
       "unsent|tidak bisa terhubung ke server: Couldn't connect to server"},
      {R"({"method":"Nope","args":[]})", false, "metode tidak dikenal: Nope"},
      {R"({"method":"Echo","args":{"a":1}})", false, "argumen untuk Echo tidak valid"},
      {R"({"method":5})", false, "panggilan tidak valid"},
      {R"(["Echo"])", false, "panggilan tidak valid"},
      {"not json", false, "panggilan tidak valid"},
      {"", false, "panggilan tidak valid"},
  };
  for (const auto& c : cases) {
    auto r = bridge.invoke(c.message);
    EXPECT_EQ(r.ok, c.ok) << c.message;
    EXPECT_EQ(r.value, c.value) << c.message;
  }
}

TEST_F(BridgeTest, DispatchAnswersEveryCallOffTheCallingThread) {
  const auto caller = std::this_thread::get_id();
  constexpr int kCalls = 50;
  // Sized up front so that each callback fills its own slot without a lock and no promise moves
  // while calls are in flight.
  std::vector<std::promise<std::pair<platform::CallResult, std::thread::id>>> answers(kCalls);
  for (int i = 0; i < kCalls; ++i) {
    bridge.dispatch(
        {R"({"method":"Echo","args":[)" + std::to_string(i) + "]}", [&, i](platform::CallResult r) {
           answers[i].set_value({std::move(r), std::this_thread::get_id()});
         }});
  }
  for (int i = 0; i < kCalls; ++i) {
    auto [result, thread] = answers[i].get_future().get();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.value, "[" + std::to_string(i) + "]");
    EXPECT_NE(thread, caller);
  }
}

// Network calls that hang hold only the network workers: quick calls and dialogs still answer,
// and closing waits for what is in flight, then refuses everything after.
TEST_F(BridgeTest, QuickCallsAndDialogsNeverWaitBehindNetworkCalls) {
  // The handlers below capture these by reference, so the test must see the bridge drained before
  // they go out of scope.
  test::Latch service{1};
  test::Latch dialogShown{1};
  test::Latch userAnswers{1};
  bridge.expose("Slow", [&](const nlohmann::json&) {
    service.wait();
    return std::string("null");
  });
  bridge.expose(
      "Pick",
      [&](const nlohmann::json&) {
        dialogShown.count_down();
        userAnswers.wait();
        return std::string("[]");
      },
      Lane::dialog);
  bridge.expose(
      "Title", [](const nlohmann::json&) { return std::string("\"ok\""); }, Lane::quick);

  std::atomic<int> slowAnswers{0};
  // Ten calls against a pool of two: they outnumber the workers, so a quick call sharing that
  // queue would not be answered until the latch opens.
  for (int i = 0; i < 10; ++i) {
    bridge.dispatch({R"({"method":"Slow"})", [&](platform::CallResult) { ++slowAnswers; }});
  }
  std::promise<platform::CallResult> picked;
  bridge.dispatch(
      {R"({"method":"Pick"})", [&](platform::CallResult r) { picked.set_value(std::move(r)); }});
  dialogShown.wait();
  // An unknown method must be refused just as promptly, not queued behind the network calls.
  for (const char* message : {R"({"method":"Title"})", R"({"method":"Nope"})"}) {
    std::promise<platform::CallResult> answer;
    bridge.dispatch({message, [&](platform::CallResult r) { answer.set_value(std::move(r)); }});
    answer.get_future().wait();  // answered while the network calls and the dialog wait
  }
  EXPECT_EQ(slowAnswers.load(), 0);

  // A deadline of now makes close report false without waiting, yet from here on the bridge
  // refuses new calls, as the next dispatch shows.
  EXPECT_FALSE(bridge.close(std::chrono::steady_clock::now())) << "calls are still in flight";
  std::promise<platform::CallResult> refused;
  bridge.dispatch(
      {R"({"method":"Title"})", [&](platform::CallResult r) { refused.set_value(std::move(r)); }});
  const auto late = refused.get_future().get();
  EXPECT_FALSE(late.ok);
  EXPECT_EQ(late.value, "aplikasi sedang ditutup");

  userAnswers.count_down();
  service.count_down();
  // The hour is only an upper bound; close returns once the released calls are done. Their
  // callbacks have run by then, so the count can be checked without further waiting.
  EXPECT_TRUE(bridge.close(std::chrono::steady_clock::now() + std::chrono::hours(1)));
  EXPECT_EQ(slowAnswers.load(), 10);
  EXPECT_EQ(picked.get_future().get().value, "[]");
}

}  // namespace
}  // namespace pelaso
