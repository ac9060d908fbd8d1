// What the relay does with each control message: only an exact "dial" is served; a message over
// 32768 bytes closes the control connection, which leaves running streams alone.
#include <gtest/gtest.h>

#include "tests/relay/support/relay_harness.h"

namespace pelaso::test {
namespace {

using namespace std::chrono_literals;

class RelayControl : public ::testing::Test {
 protected:
  void SetUp() override {
    h.target("g.relay-a.localhost", echo.port());
    h.relay->set(true);
    ASSERT_TRUE(eventually([&] { return h.controls(kBatik) == 1; }));
  }

  void sendRaw(const std::string& text) {
    h.sim.control("POST", "/relay/send", {{"org", kBatik}, {"text", text}});
  }

  // A valid "dial" for a stream the simulator does not know, exactly `size` bytes long.
  static std::string dialOfSize(const std::string& stream, std::size_t size) {
    const std::string head =
        R"({"op":"dial","stream":")" + stream + R"(","addr":"g.relay-a.localhost:443","pad":")";
    return head + std::string(size - head.size() - 2, 'x') + "\"}";
  }

  RelayHarness h{{.email = kAgentEmail, .clockPasses = 1}};
  TcpPeer echo;
};

TEST_F(RelayControl, IgnoresAnythingButAnExactDialAndKeepsReading) {
  const char* ignored[] = {
      "not json",
      "[1,2]",
      "null",
      R"({"op":"DIAL","stream":"i1","addr":"g.relay-a.localhost:443"})",
      R"({"op":"Dial","stream":"i2","addr":"g.relay-a.localhost:443"})",
      R"({"op":"dial ","stream":"i3","addr":"g.relay-a.localhost:443"})",
      R"({"op":"fail","stream":"i4","addr":"g.relay-a.localhost:443"})",
      R"({"op":"dial","stream":5,"addr":"g.relay-a.localhost:443"})",
  };
  for (const char* text : ignored) sendRaw(text);
  const std::string id = h.dial(kBatik, "g.relay-a.localhost:443", 1000);
  const auto record = h.settled(id);
  EXPECT_EQ(record["state"], "open");
  EXPECT_TRUE(eventually([&] { return h.stream(id)["received"] == 1000; }));
  EXPECT_EQ(echo.accepted(), 1) << "only the exact dial connects";
  EXPECT_TRUE(controlMessages(h.view()).empty()) << "nothing answered";
  EXPECT_EQ(h.opened(kBatik), 1) << "the control connection stayed open";
}

TEST_F(RelayControl, AMessageOverTheLimitClosesTheControlConnectionButNotTheStreams) {
  const std::string running = h.dial(kBatik, "g.relay-a.localhost:443");
  ASSERT_EQ(h.settled(running)["state"], "open");

  // Exactly at the limit: served (the simulator does not know the stream, so it ends in "fail").
  sendRaw(dialOfSize("at-limit", 32768));
  ASSERT_TRUE(eventually([&] { return !controlMessages(h.view()).empty(); }));
  EXPECT_EQ(controlMessages(h.view()).front(),
            R"x({"op":"fail","stream":"at-limit","error":"handshake refused (HTTP 404)"})x");
  EXPECT_EQ(h.opened(kBatik), 1);

  sendRaw(dialOfSize("over-limit", 32769));
  ASSERT_TRUE(eventually([&] { return h.opened(kBatik) == 2 && h.controls(kBatik) == 1; }));
  EXPECT_EQ(h.clock->waits(), (std::vector<std::chrono::milliseconds>{300s, 1s}))
      << "one second after a connection that had opened";
  EXPECT_EQ(controlMessages(h.view()).size(), 1u) << "the long dial was not served";

  // The stream started before still carries bytes.
  EXPECT_EQ(h.stream(running)["state"], "open");
  h.sim.control("POST", "/relay/stream", {{"stream", running}, {"base64", base64(pattern(500))}});
  EXPECT_TRUE(eventually([&] { return h.stream(running)["received"] == 500; }));
  EXPECT_TRUE(h.stream(running)["matches"].get<bool>());
}

// The control connection's idle limit, shortened here from 90 s: pings keep a healthy connection
// open, and a connection on which nothing arrives any more ends and is dialled again.
TEST(RelayKeepAlive, PingsKeepTheControlOpenAndASilentOneIsReplaced) {
  RelayHarness h({.email = kAgentEmail, .clockPasses = 1, .controlIdleTimeout = 2s});
  h.relay->set(true);
  ASSERT_TRUE(eventually([&] { return h.controls(kBatik) == 1; }));
  ASSERT_TRUE(eventually([&] { return h.view()["controls"][0]["pings"] >= 2; }));
  EXPECT_EQ(h.opened(kBatik), 1) << "answered pings keep the connection";
  EXPECT_TRUE(h.relay->online());

  // The service's end goes quiet without closing: no pong, no frame.
  h.sim.control("POST", "/relay/silence", {{"org", kBatik}});
  ASSERT_TRUE(eventually([&] {
    const auto relay = h.events.named("relay");
    return h.opened(kBatik) == 2 && relay.size() >= 3 && relay.back().payload == "true";
  }));
  std::vector<std::string> payloads;
  for (const auto& event : h.events.named("relay")) payloads.push_back(event.payload);
  EXPECT_EQ(payloads, (std::vector<std::string>{"true", "false", "true"}));
  EXPECT_EQ(h.clock->waits(), (std::vector<std::chrono::milliseconds>{300s, 1s}))
      << "dialled again after the usual second";
}

}  // namespace
}  // namespace pelaso::test
