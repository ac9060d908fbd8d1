// A connection that goes quiet ends the call after the low-speed time, long before the overall
// time-out: whether the service never answers or its answer stops halfway.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "service/client.h"
#include "service/media_proxy.h"
#include "tests/service/client_test_support.h"

namespace pelaso::service {
namespace {

using namespace std::chrono_literals;
using testing::errorText;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Holds the peer's connection until the test lets it go (or 20 s have passed).
class Gate {
 public:
  void wait() {
    std::unique_lock lock(mu_);
    open_.wait_for(lock, 20s, [this] { return isOpen_; });
  }
  void open() {
    std::lock_guard lock(mu_);
    isOpen_ = true;
    open_.notify_all();
  }

 private:
  std::mutex mu_;
  std::condition_variable open_;
  bool isOpen_ = false;
};

TEST(Stall, AQuietConnectionEndsTheCallAfterTheLowSpeedTime) {
  for (const bool headArrives : {false, true}) {
    SCOPED_TRACE(headArrives ? "answer stops halfway" : "no answer");
    Gate gate;  // outlives the peer, whose threads it holds
    test::PeerReply reply = test::jsonReply(200, testing::dataEnvelope("[]"));
    if (headArrives) {
      reply.parts = {R"({"code":"ok","payload":{"data":)", "[]}}"};
      reply.beforePart = [&gate](std::size_t) { gate.wait(); };
    } else {
      reply.delay = 60s;  // cut short when the peer stops
    }
    test::HttpPeer peer([&reply](const test::RecordedRequest&) { return reply; });
    // Only the low-speed limit can end the call before the overall time-out does.
    Client client(HttpLimits{.timeout = 30s, .lowSpeedTime = 1s});
    client.setBase(peer.baseUrl());

    const std::string text = errorText([&] { client.callEnv("GET", "/api/wa/chats", {}); });
    EXPECT_THAT(text, StartsWith("tidak bisa terhubung ke server: "));
    EXPECT_THAT(text, HasSubstr("too slow"));
    gate.open();
  }
}

TEST(Stall, ADownloadThatStallsEnds) {
  Gate gate;
  test::PeerReply reply;
  reply.contentType = "text/csv";
  reply.parts = {"nama,telepon\n", "Ani,62811\n"};
  reply.beforePart = [&gate](std::size_t) { gate.wait(); };
  test::HttpPeer peer([&reply](const test::RecordedRequest&) { return reply; });
  Client client(HttpLimits{.timeout = 30s, .lowSpeedTime = 1s});
  client.setBase(peer.baseUrl());
  client.setTokensQuietly("acc-1", "ref-1");
  MediaProxy proxy(client);
  const testing::TempFile destination("stalled.csv", "");

  const std::string text = errorText([&] {
    proxy.download(MediaTarget::plain("/api/org/contacts/export", {}), destination.path());
  });
  EXPECT_THAT(text, HasSubstr("too slow"));
  gate.open();
}

}  // namespace
}  // namespace pelaso::service
