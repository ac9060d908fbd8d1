#include <gtest/gtest.h>

#include "tests/live/live_fixture.h"
#include "tests/live/support/tiny_proxy.h"
#include "tests/live/support/tls_terminator.h"
#include "tests/support/ports.h"

namespace pelaso::test {
namespace {

net::EnvLookup environment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

class Proxy : public LiveFixture {
 protected:
  // Counts the CONNECT requests for the simulator's port in the proxy's log. Refused requests
  // count too, so this shows attempts, not successes.
  int tunnelsToSim(const TinyProxy& proxy) const {
    const std::string request = "CONNECT 127.0.0.1:" + std::to_string(sim.port()) + " HTTP/1.1";
    const std::string log = proxy.log();
    int count = 0;
    for (auto at = log.find(request); at != std::string::npos; at = log.find(request, at + 1)) {
      ++count;
    }
    return count;
  }
};

TEST_F(Proxy, FeedsTunnelThroughTheEnvironmentsHttpProxy) {
  TinyProxy proxy;
  makeFeeds({.environment = environment({{"http_proxy", proxy.url()}})});
  startConnected();
  sim.control("POST", "/feeds/push", {{"feed", "chat"}, {"json", {{"kind", "presence"}}}});

  ASSERT_TRUE(log.waitForCount("frame", 1));
  EXPECT_EQ(log.named("frame")[0].payload, R"({"kind":"presence"})");
  EXPECT_EQ(tunnelsToSim(proxy), 2) << proxy.log();
}

TEST_F(Proxy, RefusedTunnelIsAFailedAttempt) {
  // tinyproxy then allows CONNECT to port 443 alone, so a tunnel to the simulator's port is
  // refused.
  TinyProxy proxy("ConnectPort 443");
  makeFeeds({.environment = environment({{"all_proxy", proxy.url()}})});
  feeds->live(true);

  // Each feed's first attempt fails and its loop waits.
  ASSERT_TRUE(eventually([&] { return clock.totalWaits() == 2; }));
  EXPECT_EQ(liveEvents(), (std::vector<std::string>{"false"}));
  // A refused tunnel must not lead to a direct connection behind the proxy's back.
  EXPECT_EQ(sim.requestCount("/api/wa/ws"), 0);
  EXPECT_EQ(tunnelsToSim(proxy), 2) << proxy.log();
}

// An https:// proxy: TLS with the proxy (socat in front of tinyproxy), then the tunnel inside it.
TEST_F(Proxy, FeedsTunnelThroughAnHttpsProxy) {
  TinyProxy proxy;
  TlsTerminator tls(proxy.port());
  // OpenSSL reads its trusted certificates from this variable, so it has to be set before the
  // feeds are made and connect.
  ScopedEnvironment trust("SSL_CERT_FILE", tls.certificate().string());
  makeFeeds({.environment = environment({{"http_proxy", tls.url()}})});
  startConnected();
  sim.control("POST", "/feeds/push", {{"feed", "chat"}, {"json", {{"kind", "presence"}}}});

  ASSERT_TRUE(log.waitForCount("frame", 1));
  EXPECT_EQ(log.named("frame")[0].payload, R"({"kind":"presence"})");
  EXPECT_EQ(tunnelsToSim(proxy), 2) << proxy.log();
}

TEST_F(Proxy, AnHttpsProxyWhoseCertificateIsNotTrustedCarriesNothing) {
  TinyProxy proxy;
  TlsTerminator tls(proxy.port());
  // The same setup as above but without trusting the certificate.
  makeFeeds({.environment = environment({{"http_proxy", tls.url()}})});
  feeds->live(true);

  ASSERT_TRUE(eventually([&] { return clock.totalWaits() == 2; }));
  EXPECT_EQ(liveEvents(), (std::vector<std::string>{"false"}));
  // TLS with the proxy fails first, so no CONNECT is sent. Both feeds are already waiting after
  // their attempt, so the zero is not just an early look.
  EXPECT_EQ(tunnelsToSim(proxy), 0) << proxy.log();
}

// A proxy kind the feeds cannot use is skipped, as if none were set: the feeds connect directly
// instead of failing at every attempt.
TEST_F(Proxy, AProxyOfAnotherKindIsSkipped) {
  makeFeeds({.environment = environment(
                 {{"http_proxy", "socks5://127.0.0.1:" + std::to_string(freeLoopbackPort())}})});
  startConnected();
  EXPECT_TRUE(feeds->isLive());
}

TEST_F(Proxy, NoProxyListGoesDirect) {
  const std::string nobody = "http://127.0.0.1:" + std::to_string(freeLoopbackPort());
  makeFeeds({.environment =
                 environment({{"http_proxy", nobody}, {"no_proxy", "example.test, 127.0.0.1"}})});
  startConnected();
  EXPECT_TRUE(feeds->isLive());
}

}  // namespace
}  // namespace pelaso::test
