#include "live/feed_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/live/support/event_log.h"
#include "tests/support/ports.h"

namespace pelaso::test {
namespace {

using namespace std::chrono_literals;

live::FeedDial silentDial(const SilentListener& peer, std::chrono::milliseconds timeout) {
  live::FeedDial dial;
  dial.url = net::parseFeedUrl("ws://127.0.0.1:" + std::to_string(peer.port()) + "/api/wa/ws");
  dial.handshakeTimeout = timeout;
  return dial;
}

TEST(FeedSocket, HandshakeThatNeverCompletesGivesUpAtTheDeadline) {
  SilentListener peer;
  const auto end = live::runFeedSocket(silentDial(peer, 200ms), {}, {}, {});
  EXPECT_FALSE(end.opened);
  EXPECT_EQ(end.error, "handshake timed out");
}

TEST(FeedSocket, StopAbortsAHandshakeInProgress) {
  SilentListener peer;
  std::stop_source stop;
  std::atomic<bool> ended = false;
  live::FeedSocketEnd end;
  std::jthread dialer([&] {
    // With a one-hour deadline, the stop is the one thing that can end this in time. The result is
    // written before the flag is set, so the test may read it once it sees the flag.
    end = live::runFeedSocket(silentDial(peer, 1h), stop.get_token(), {}, {});
    ended = true;
  });
  // Stopping before the peer has a connection would test a dial that had not begun.
  ASSERT_TRUE(eventually([&] { return peer.connections() == 1; }));
  stop.request_stop();
  ASSERT_TRUE(eventually([&] { return ended.load(); }));
  EXPECT_FALSE(end.opened);
  EXPECT_EQ(end.error, "stopped");
}

}  // namespace
}  // namespace pelaso::test
