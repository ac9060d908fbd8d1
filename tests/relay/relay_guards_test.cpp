// What keeps a hostile service from turning the relay against this PC and its network: names
// that are not plain DNS names, answers that point inside, too many streams, and lookups that
// hang.
#include <gtest/gtest.h>

#include <algorithm>

#include "service/net/interface_addresses.h"
#include "tests/relay/support/relay_harness.h"

namespace pelaso::test {
namespace {

using namespace std::string_literals;

class RelayGuards : public ::testing::Test {
 protected:
  void start(RelayHarness& h) {
    h.target("g.relay-a.localhost", echo.port());
    h.relay->set(true);
    ASSERT_TRUE(eventually([&] { return h.controls(kBatik) == 1; }));
  }

  static std::string failError(const nlohmann::json& record) {
    return record["state"] == "failed" && record["error"].is_string()
               ? record["error"].get<std::string>()
               : "<" + record.dump() + ">";
  }

  TcpPeer echo;
};

TEST_F(RelayGuards, ANameWithANulByteIsRefusedBeforeAnyLookup) {
  RelayHarness h({.email = kAgentEmail});
  start(h);
  // The resolver would stop at the NUL and connect this PC to itself.
  h.dial(kBatik, "127.0.0.1\0.relay-a.localhost:443"s, 0, "nul-443");
  h.dial(kBatik, "g_1.relay-a.localhost:443", 0, "underscore");
  for (const char* id : {"nul-443", "underscore"}) {
    EXPECT_EQ(failError(h.settled(id)), "address not allowed") << id;
  }
  EXPECT_EQ(echo.accepted(), 0);
}

TEST_F(RelayGuards, AnswersInsideThisPcOrItsNetworkAreDropped) {
  RelayHarness h({.email = kAgentEmail, .permitLoopback = false});
  start(h);
  const struct {
    const char* host;
    std::vector<std::string> ips;
    const char* error;
  } cases[] = {
      {"lo.relay-a.localhost", {"127.0.0.1"}, "no public address (127.0.0.1)"},
      {"lan.relay-a.localhost",
       {"10.1.2.3", "192.168.1.1", "172.16.0.1", "169.254.169.254"},
       "no public address (10.1.2.3, 192.168.1.1, 172.16.0.1, 169.254.169.254)"},
      {"v6.relay-a.localhost",
       {"::1", "fe80::1", "fd00::1", "::ffff:127.0.0.1", "64:ff9b::a00:1"},
       "no public address (::1, fe80::1, fd00::1, ::ffff:127.0.0.1, 64:ff9b::a00:1)"},
      {"odd.relay-a.localhost",
       {"0.0.0.0", "100.64.0.1", "224.0.0.1", "255.255.255.255", "::", "ff02::1"},
       "no public address (0.0.0.0, 100.64.0.1, 224.0.0.1, 255.255.255.255, ::, ff02::1)"},
      {"special.relay-a.localhost",
       {"192.0.2.1", "198.18.0.1", "203.0.113.5", "2001:db8::1", "3fff::1"},
       "no public address (192.0.2.1, 198.18.0.1, 203.0.113.5, 2001:db8::1, 3fff::1)"},
      {"wrapped.relay-a.localhost",
       {"2002:7f00:1::", "2001:0:4136:e378:8000:63bf:80ff:fffe", "64:ff9b::c0a8:101"},
       "no public address (2002:7f00:1::, 2001:0:4136:e378:8000:63bf:80ff:fffe, "
       "64:ff9b::c0a8:101)"},
  };
  for (const auto& c : cases) {
    h.answer(c.host, c.ips, echo.port());
    const std::string addr = std::string(c.host) + ":443";
    h.dial(kBatik, addr, 0, c.host);
    EXPECT_EQ(failError(h.settled(c.host)), "connect " + addr + ": " + c.error);
  }
  // The test peers themselves are on loopback: refused without the test builds' permit.
  h.dial(kBatik, "g.relay-a.localhost:443", 0, "peer");
  EXPECT_EQ(failError(h.settled("peer")),
            "connect g.relay-a.localhost:443: no public address (127.0.0.1)");
  EXPECT_EQ(echo.accepted(), 0);
}

// A name answering this machine's own addresses outside loopback (its public one, if it has
// one) is never dialled.
TEST_F(RelayGuards, AnswersOfThisMachinesOwnAddressesAreDropped) {
  std::vector<std::string> own;
  for (const auto& address : net::interfaceAddresses()) {
    if (!address.is_loopback()) own.push_back(address.to_string());
  }
  if (own.empty()) GTEST_SKIP() << "this machine has no address outside loopback";
  RelayHarness h({.email = kAgentEmail, .permitLoopback = false});
  start(h);
  h.answer("self.relay-a.localhost", own, echo.port());
  h.dial(kBatik, "self.relay-a.localhost:443", 0, "self");
  std::string listed;
  for (const auto& address : own) listed += (listed.empty() ? "" : ", ") + address;
  EXPECT_EQ(failError(h.settled("self")),
            "connect self.relay-a.localhost:443: no public address (" + listed + ")");
  EXPECT_EQ(echo.accepted(), 0);
}

TEST_F(RelayGuards, OnlyTheVettedAnswersAreTried) {
  // With loopback permitted (the test peers), a private answer ahead of it is still skipped.
  RelayHarness h({.email = kAgentEmail});
  start(h);
  h.answer("mixed.relay-a.localhost", {"192.168.77.1", "10.9.9.9", "127.0.0.1"}, echo.port());
  const std::string id = h.dial(kBatik, "mixed.relay-a.localhost:5222", 100);
  EXPECT_EQ(h.settled(id)["state"], "open");
  EXPECT_TRUE(eventually([&] { return h.stream(id)["received"] == 100; }));
  EXPECT_EQ(echo.accepted(), 1);
}

TEST_F(RelayGuards, EachOrganisationHoldsAtMost256Streams) {
  RelayHarness h;
  h.target("g.relay-a.localhost", echo.port());
  h.relay->set(true);
  ASSERT_TRUE(eventually([&] { return h.controls(kBatik) == 1 && h.controls(kKlinik) == 1; }));

  constexpr int kCap = 256;
  std::vector<std::string> ids;
  for (int i = 0; i < kCap; ++i) ids.push_back(h.dial(kBatik, "g.relay-a.localhost:443"));
  ASSERT_TRUE(eventually([&] { return h.relay->activity().streams == kCap; }));
  ASSERT_TRUE(eventually([&] { return echo.open() == kCap; }));

  h.dial(kBatik, "g.relay-a.localhost:443", 0, "one-too-many");
  EXPECT_EQ(failError(h.settled("one-too-many")),
            "too many streams: 256 already open for this organisation");
  // The other organisation has its own 256.
  const std::string other = h.dial(kKlinik, "g.relay-a.localhost:443", 10);
  EXPECT_EQ(h.settled(other)["state"], "open");

  // A stream that ends frees its place.
  h.sim.control("POST", "/relay/stream", {{"stream", ids[0]}, {"close", 1000}});
  ASSERT_TRUE(eventually([&] { return h.relay->activity().streams == kCap; }));  // + Klinik's
  const std::string again = h.dial(kBatik, "g.relay-a.localhost:443", 10);
  EXPECT_EQ(h.settled(again)["state"], "open");
  EXPECT_TRUE(eventually([&] { return h.stream(again)["received"] == 10; }));
}

TEST_F(RelayGuards, HangingLookupsHoldUpNoOtherDialNorTheControlConnection) {
  RelayHarness h({.email = kAgentEmail, .clockPasses = 1, .dialTimeout = std::chrono::minutes(5)});
  start(h);
  // More hanging lookups than the relay has network threads.
  for (const char* slow : {"slow-1.relay-a.localhost", "slow-2.relay-a.localhost"}) {
    h.target(slow, echo.port());
    h.hold(slow);
    h.dial(kBatik, std::string(slow) + ":443", 0, slow);
  }
  ASSERT_TRUE(eventually([&] { return h.blocked() == 2; }));

  const std::string quick = h.dial(kBatik, "g.relay-a.localhost:443", 1000);
  EXPECT_EQ(h.settled(quick)["state"], "open");
  EXPECT_TRUE(eventually([&] { return h.stream(quick)["received"] == 1000; }));

  // The control connection drops and comes back while both lookups still hang.
  h.sim.control("POST", "/relay/close", {{"org", kBatik}});
  EXPECT_TRUE(eventually([&] { return h.opened(kBatik) == 2 && h.controls(kBatik) == 1; }));
  EXPECT_EQ(h.blocked(), 2);

  // Once the lookups answer, their dials are served too.
  h.release();
  for (const char* slow : {"slow-1.relay-a.localhost", "slow-2.relay-a.localhost"}) {
    EXPECT_EQ(h.settled(slow)["state"], "open") << slow;
  }
}

TEST_F(RelayGuards, ALookupThatHangsPastItsDeadlineFailsTheDial) {
  RelayHarness h({.email = kAgentEmail, .lookupTimeout = std::chrono::milliseconds(300)});
  start(h);
  h.target("slow.relay-a.localhost", echo.port());
  h.hold("slow.relay-a.localhost");
  h.dial(kBatik, "slow.relay-a.localhost:443", 0, "slow");
  EXPECT_EQ(failError(h.settled("slow")), "connect slow.relay-a.localhost:443: lookup timed out");
  EXPECT_EQ(h.blocked(), 1) << "the lookup itself still hangs";
}

}  // namespace
}  // namespace pelaso::test
