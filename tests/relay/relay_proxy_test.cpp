// The relay's connections to the service through the proxy the environment names, of the kinds
// the REST calls take: an https:// proxy here (socat terminating TLS in front of tinyproxy);
// kinds it cannot use are skipped.
#include <gtest/gtest.h>

#include "tests/live/support/tiny_proxy.h"
#include "tests/live/support/tls_terminator.h"
#include "tests/relay/support/relay_harness.h"
#include "tests/support/ports.h"

namespace pelaso::test {
namespace {

// Counts the proxy's logged CONNECT requests for one local port. The port is matched together with
// the text after it, so 80 does not also count 8080.
int tunnelsTo(const TinyProxy& proxy, unsigned short port) {
  const std::string request = "CONNECT 127.0.0.1:" + std::to_string(port) + " HTTP/1.1";
  const std::string log = proxy.log();
  int count = 0;
  for (auto at = log.find(request); at != std::string::npos; at = log.find(request, at + 1)) {
    ++count;
  }
  return count;
}

TEST(RelayProxy, ControlAndStreamConnectionsGoThroughAnHttpsProxy) {
  TinyProxy proxy;
  TlsTerminator tls(proxy.port());
  // Makes the terminator's certificate trusted, and stands before the harness so that it is set
  // before the relay connects. The next test leaves it out and gets no connection.
  ScopedEnvironment trust("SSL_CERT_FILE", tls.certificate().string());
  RelayHarness h({.email = kAgentEmail, .environment = {{"http_proxy", tls.url()}}});
  TcpPeer echo;
  h.target("g.relay-a.localhost", echo.port());
  h.relay->set(true);
  ASSERT_TRUE(eventually([&] { return h.controls(kBatik) == 1; }));

  const std::string id = h.dial(kBatik, "g.relay-a.localhost:5222", 100 * 1024);
  EXPECT_EQ(h.settled(id)["state"], "open");
  EXPECT_TRUE(eventually([&] { return h.stream(id)["received"] == 100 * 1024; }));
  EXPECT_TRUE(h.stream(id)["matches"].get<bool>());
  EXPECT_EQ(tunnelsTo(proxy, h.sim.port()), 2) << "the control and the stream connection";
  EXPECT_EQ(tunnelsTo(proxy, echo.port()), 0) << "targets are reached directly";
}

TEST(RelayProxy, AnUntrustedHttpsProxyCarriesNothing) {
  TinyProxy proxy;
  TlsTerminator tls(proxy.port());
  RelayHarness h({.email = kAgentEmail, .environment = {{"http_proxy", tls.url()}}});
  h.relay->set(true);
  // The one second wait follows a failed first dial, so the zero counts below are taken after an
  // attempt and not before it.
  ASSERT_TRUE(eventually([&] { return h.clock->waiting(std::chrono::seconds(1)) == 1; }));
  EXPECT_EQ(h.opened(kBatik), 0);
  EXPECT_EQ(tunnelsTo(proxy, h.sim.port()), 0) << proxy.log();
}

TEST(RelayProxy, AProxyOfAnotherKindIsSkippedForADirectConnection) {
  const std::string socks = "socks5://127.0.0.1:" + std::to_string(freeLoopbackPort());
  RelayHarness h({.email = kAgentEmail, .environment = {{"http_proxy", socks}}});
  h.relay->set(true);
  EXPECT_TRUE(eventually([&] { return h.controls(kBatik) == 1 && h.relay->online(); }));
}

}  // namespace
}  // namespace pelaso::test
