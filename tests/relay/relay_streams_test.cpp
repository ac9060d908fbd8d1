// Dials served end to end: the simulator sends "dial", the relay connects to a real TCP peer and
// opens the stream connection back, and the simulator checks the bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/relay/support/relay_harness.h"
#include "tests/support/ports.h"

namespace pelaso::test {
namespace {

using namespace std::chrono_literals;

class RelayStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    h.target("g.relay-a.localhost", echo.port());
    h.relay->set(true);
    ASSERT_TRUE(eventually([&] { return h.controls(kBatik) == 1 && h.controls(kKlinik) == 1; }));
  }

  bool failed(const std::string& text) const {
    const auto texts = controlMessages(h.view());
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  RelayHarness h;
  TcpPeer echo;
};

TEST_F(RelayStreams, CarriesBytesBothWaysByteForByte) {
  constexpr std::size_t kSize = 3 * 1024 * 1024 + 7;
  const std::string id = h.dial(kBatik, "g.relay-a.localhost:5222", kSize);
  nlohmann::json record;
  ASSERT_TRUE(eventually([&] {
    record = h.stream(id);
    return record["received"] == kSize || record["state"] == "closed";
  })) << record.dump();
  EXPECT_EQ(record["state"], "open");
  EXPECT_EQ(record["sent"], kSize);
  EXPECT_EQ(record["received"], kSize);
  EXPECT_TRUE(record["matches"].get<bool>()) << "bytes changed on the way";
  EXPECT_EQ(record["received_base64"], base64(pattern(64 * 1024)));
  EXPECT_EQ(echo.echoed(), kSize);
}

TEST_F(RelayStreams, EitherSideEndingClosesTheOther) {
  // The TCP peer talks first and then closes: the stream connection closes normally.
  TcpPeer greeter({.greeting = "selamat datang", .closeAfterGreeting = true});
  h.target("web.relay-b.localhost", greeter.port());
  const std::string greeted = h.dial(kKlinik, "web.relay-b.localhost:443");
  nlohmann::json record;
  ASSERT_TRUE(eventually([&] {
    record = h.stream(greeted);
    return record["state"] == "closed";
  })) << record.dump();
  EXPECT_EQ(record["close_code"], 1000);
  EXPECT_EQ(record["received_base64"], base64("selamat datang"));

  // The service closes the stream connection normally: the TCP connection ends.
  const std::string closing = h.dial(kBatik, "g.relay-a.localhost:80");
  ASSERT_EQ(h.settled(closing)["state"], "open");
  ASSERT_TRUE(eventually([&] { return echo.open() == 1; }));
  h.sim.control("POST", "/relay/stream", {{"stream", closing}, {"close", 1000}});
  EXPECT_TRUE(eventually([&] { return echo.open() == 0 && h.relay->activity().streams == 0; }));
}

TEST_F(RelayStreams, RefusedOrFailedDialsAnswerFailWithTheReason) {
  h.target("closed.relay-a.localhost", freeLoopbackPort());
  const struct {
    const char* addr;
    const char* error;  // exact, or the beginning when it comes from the network
    bool exact;
  } cases[] = {
      {"g.relay-a.localhost:8443", "address not allowed", true},
      {"g.relay-a.localhost", "address not allowed", true},
      {"127.0.0.1:443", "address not allowed", true},
      {"g.relay-a.localhostx:443", "address not allowed", true},
      {"closed.relay-a.localhost:443", "connect closed.relay-a.localhost:443: ", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "refused-" + std::to_string(++n);
    h.dial(kBatik, c.addr, 0, id);
    const auto record = h.settled(id);
    EXPECT_EQ(record["state"], "failed") << c.addr;
    const std::string error = record["error"].is_string() ? record["error"].get<std::string>() : "";
    if (c.exact) {
      EXPECT_EQ(error, c.error) << c.addr;
      // Exactly op, stream and error: no addr key.
      EXPECT_TRUE(failed(R"({"op":"fail","stream":")" + id + R"(","error":")" + c.error + "\"}"))
          << c.addr;
    } else {
      EXPECT_TRUE(error.starts_with(c.error)) << c.addr << ": " << error;
    }
  }
  EXPECT_EQ(echo.accepted(), 0);

  // The stream connection is refused: "fail" with the reason, and the TCP connection closes.
  h.sim.control("POST", "/force",
                {{"path", "/api/wa/relay/stream"}, {"status", 500}, {"times", 1}});
  h.dial(kBatik, "g.relay-a.localhost:443", 0, "refused-stream");
  const auto record = h.settled("refused-stream");
  EXPECT_EQ(record["error"], "handshake refused (HTTP 500)");
  EXPECT_EQ(echo.accepted(), 1);
  EXPECT_TRUE(eventually([&] { return echo.open() == 0; }));
}

TEST_F(RelayStreams, TwentyDialsAtOnceAreServedInParallel) {
  // This peer echoes nothing until all twenty connections are open at the same time: dials
  // served one after another would never get there.
  constexpr int kDials = 20;
  TcpPeer gate({.gate = kDials});
  h.target("gate.relay-a.localhost", gate.port());
  std::vector<std::string> ids;
  for (int i = 0; i < kDials; ++i)
    ids.push_back(h.dial(kBatik, "gate.relay-a.localhost:5222", 4096));
  EXPECT_TRUE(eventually([&] {
    const auto view = h.view();
    return std::count_if(view["streams"].begin(), view["streams"].end(), [](const auto& s) {
             return s["received"] == 4096 && s["matches"] == true;
           }) == kDials;
  })) << h.view()["streams"].dump();
  EXPECT_EQ(gate.accepted(), kDials);
}

TEST_F(RelayStreams, SwitchingOffClosesEveryStreamAndItsTcpConnection) {
  for (const char* org : {kBatik, kBatik, kBatik, kKlinik}) {
    h.dial(org, "g.relay-a.localhost:443");
  }
  ASSERT_TRUE(eventually([&] { return echo.open() == 4; }));
  ASSERT_EQ(h.relay->activity().streams, 4);

  const auto state = h.relay->set(false);
  EXPECT_FALSE(state.enabled);
  EXPECT_TRUE(eventually([&] {
    return echo.open() == 0 && h.relay->activity().streams == 0 && h.relay->activity().loops == 0 &&
           h.view()["controls"].empty();
  }));
  const auto view = h.view();
  for (const auto& s : view["streams"]) EXPECT_EQ(s["state"], "closed") << s.dump();
  EXPECT_FALSE(h.relay->online());
  EXPECT_EQ(h.events.named("relay").back().payload, "false");
  EXPECT_FALSE(h.settings.read().enabled);
}

}  // namespace
}  // namespace pelaso::test
