// The loopback media endpoint under a flood of connections from another local program: whatever
// the flood does, the endpoint lets go of its descriptors, never holds more than its cap, and
// still answers the page afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/loopback/loopback_server.h"
#include "platform/loopback/media_endpoint.h"
#include "tests/media/support/http_get.h"
#include "tests/support/loopback_flood.h"

namespace pelaso::platform::loopback {
namespace {

using test::floodOneByOne;
using test::RawConnection;
using test::socketsOnPort;
using test::waitUntil;

class FloodedEndpoint : public ::testing::Test {
 protected:
  FloodedEndpoint()
      : endpoint_([](const WebRequest&, ResponseWriter& out) {
          out.start(200, {{"Content-Type", "text/plain"}, {"Content-Length", "2"}});
          out.write("ok");
        }) {}

  int port() const { return endpoint_.port(); }
  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(port()) + "\r\n"; }
  std::string secretPath() const {
    return endpoint_.base().substr(("http://127.0.0.1:" + std::to_string(port())).size());
  }
  // The listener alone: every connection the flood made is gone.
  bool settled() const { return socketsOnPort("self", port()) == 1; }
  void expectStillServes() {
    auto answer = test::httpGet(endpoint_.base() + "/api/wa/media/a.jpg");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "ok");
  }

  MediaEndpoint endpoint_;
};

TEST_F(FloodedEndpoint, LetsGoOfEveryConnectionItAnsweredOnceTheClientHangsUp) {
  const struct {
    const char* what;
    std::string request;
  } cases[] = {
      {"refused, keep-alive", "GET /nothing HTTP/1.1\r\n" + host() + "\r\n"},
      {"refused, foreign Host", "GET " + secretPath() + "/a HTTP/1.1\r\nHost: pelaso.test\r\n\r\n"},
      {"answered, keep-alive", "GET " + secretPath() + "/api/a HTTP/1.1\r\n" + host() + "\r\n"},
      {"answered, asking to upgrade", "GET " + secretPath() + "/api/a HTTP/1.1\r\n" + host() +
                                          "Connection: Upgrade\r\nUpgrade: websocket\r\n\r\n"},
      {"nothing sent", ""},
      {"half a request", "GET /nothing HTTP/1.1\r\n"},
  };
  for (const auto& c : cases) {
    floodOneByOne(port(), 1000, c.request);
    EXPECT_TRUE(waitUntil([&] { return settled(); }))
        << c.what << ": " << socketsOnPort("self", port()) - 1 << " connections still held";
    expectStillServes();
  }
}

TEST_F(FloodedEndpoint, ClosesARefusedConnectionAfterItsAnswer) {
  RawConnection connection(port());
  connection.send("GET /nothing HTTP/1.1\r\n" + host() + "\r\n");
  const std::string head = connection.readHead();
  EXPECT_NE(head.find(" 404 "), std::string::npos) << head;
  EXPECT_NE(head.find("Connection: close"), std::string::npos) << head;
  EXPECT_TRUE(connection.closedByServer());
}

TEST_F(FloodedEndpoint, HoldsNoMoreThanItsCapOfConnectionsKeptOpenAndStillServes) {
  const int cap = static_cast<int>(kDefaultServerLimits.maxConnections);
  const int flood = cap * 3;
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < flood; ++i) {
    held.push_back(std::make_unique<RawConnection>(port()));
    if (i % 2 == 1) held.back()->send("GET /nothing HTTP/1.1\r\n");  // never finished
  }
  // The page's request queues behind the whole flood: when it is answered, the server has taken
  // every connection of the flood, and holds at most its cap of them.
  expectStillServes();
  EXPECT_LE(socketsOnPort("self", port()), cap + 1);
  held.clear();
  EXPECT_TRUE(waitUntil([&] { return settled(); }))
      << socketsOnPort("self", port()) - 1 << " connections still held";
}

// No connection outlives its answer, and none waits for a request for ever.
TEST_F(FloodedEndpoint, EndsEachConnectionAfterItsAnswerAndOneThatStaysIdle) {
  RawConnection answered(port());
  answered.send("GET " + secretPath() + "/api/a HTTP/1.1\r\n" + host() + "\r\n");
  const std::string head = answered.readHead();
  EXPECT_NE(head.find(" 200 "), std::string::npos) << head;
  EXPECT_NE(head.find("Connection: close"), std::string::npos) << head;
  EXPECT_TRUE(answered.closedByServer());
  for (const char* sent : {"", "GET /nothing HTTP/1.1\r\n"}) {
    RawConnection idle(port());
    idle.send(sent);
    EXPECT_TRUE(idle.closedByServer()) << sent;
  }
}

}  // namespace
}  // namespace pelaso::platform::loopback
