#include "host/bridge.h"

#include <gtest/gtest.h>

#include <future>

#include "service/error.h"

namespace pelaso {
namespace {

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() : bridge(pool) {
    bridge.expose("Echo", [](const nlohmann::json& args) { return args.dump(); });
    bridge.expose("Greet", [](const nlohmann::json& args) {
      auto name = argument<std::string>(args, 0, "Greet");
      auto times = argument<int>(args, 1, "Greet");
      return nlohmann::json(std::string(static_cast<std::size_t>(times), '!') + name).dump();
    });
    bridge.expose(
        "Fail", [](const nlohmann::json&) -> std::string { throw Error("nomor tidak ditemukan"); });
  }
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

}  // namespace
}  // namespace pelaso
