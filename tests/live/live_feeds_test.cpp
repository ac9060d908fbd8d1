#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tests/live/live_fixture.h"

namespace pelaso::test {
namespace {

using namespace std::chrono_literals;
using Waits = VirtualClock::Waits;

class Connection : public LiveFixture {};

TEST_F(Connection, TokenTravelsEscapedAndHandshakeCarriesNoSessionHeaders) {
  startConnected();
  EXPECT_TRUE(feeds->isLive());

  const auto log = sim.control("GET", "/requests/log?path=/api/wa/ws");
  ASSERT_EQ(log.size(), 1u);
  const std::string query = log[0]["query"];
  ASSERT_TRUE(query.starts_with("token=")) << query;
  // Feed tokens always hold "+", "/" and "=": the sim accepted the token, so they arrived as
  // escapes and decoded back to the token it issued.
  const std::string token = query.substr(6);
  EXPECT_EQ(token.find_first_of("+/=&"), std::string::npos) << token;
  for (const char* escape : {"%2B", "%2F", "%3D"}) {
    EXPECT_NE(token.find(escape), std::string::npos) << escape << " in " << token;
  }
  for (const auto& header : log[0]["headers"]) {
    const std::string name = header[0];
    EXPECT_NE(name, "Authorization");
    EXPECT_NE(name, "X-Organization");
  }
  EXPECT_EQ(sim.requestCount("/api/auth/ws-token"), 2);
}

TEST_F(Connection, JsonMessagesPassThroughAndOthersAreSkipped) {
  startConnected();
  const nlohmann::json pushes[] = {
      {{"feed", "chat"}, {"text", "not json{"}},
      {{"feed", "chat"}, {"text", "\xEF\xBB\xBF{\"bom\":1}"}},
      {{"feed", "chat"}, {"json", {{"kind", "typing"}}}, {"binary", true}},
      {{"feed", "chat"}, {"text", "[1, 2]"}},
      {{"feed", "chat"}, {"binary", true}, {"text", "binary, not JSON"}},
      {{"feed", "notifications"}, {"json", {{"event", "team.message"}}}},
      {{"feed", "chat"}, {"json", "last"}},
  };
  for (const auto& push : pushes) sim.control("POST", "/feeds/push", push);

  ASSERT_TRUE(log.waitForCount("frame", 3));
  ASSERT_TRUE(log.waitForCount("notif", 1));
  EXPECT_EQ(log.named("frame"),
            (std::vector<Event>{
                {"frame", R"({"kind":"typing"})"}, {"frame", "[1, 2]"}, {"frame", R"("last")"}}));
  EXPECT_EQ(log.named("notif"), (std::vector<Event>{{"notif", R"({"event":"team.message"})"}}));
  // Still the first connection of each feed.
  EXPECT_EQ(liveEvents(), (std::vector<std::string>{"true"}));
  EXPECT_EQ(sim.requestCount("/api/auth/ws-token"), 2);
}

class MessageLimit : public LiveFixture {
 protected:
  MessageLimit() : LiveFixture(1) {}
};

TEST_F(MessageLimit, AMessageOverSixteenMebibytesClosesTheFeedWhichReconnects) {
  startConnected();
  // JSON strings of exactly 16 MiB and one byte more.
  const auto jsonText = [](std::size_t size) { return '"' + std::string(size - 2, 'a') + '"'; };
  sim.control("POST", "/feeds/push", {{"feed", "chat"}, {"text", jsonText(16 << 20)}});
  ASSERT_TRUE(log.waitForCount("frame", 1, 60s));
  EXPECT_EQ(log.named("frame")[0].payload.size(), std::size_t{16} << 20);

  sim.control("POST", "/feeds/push", {{"feed", "chat"}, {"text", jsonText((16 << 20) + 1)}});
  ASSERT_TRUE(log.waitForCount("live", 3, 60s));
  EXPECT_EQ(liveEvents(), (std::vector<std::string>{"true", "false", "true"}));
  // After a connection that had opened: the usual first wait.
  EXPECT_EQ(clock.waitsPerThread(), (std::vector<Waits>{{1s}}));

  sim.control("POST", "/feeds/push", {{"feed", "chat"}, {"json", "after"}});
  ASSERT_TRUE(log.waitForCount("frame", 2));
  EXPECT_EQ(log.named("frame")[1].payload, R"("after")");
}

class Reconnect : public LiveFixture {
 protected:
  Reconnect() : LiveFixture(6) {}
};

TEST_F(Reconnect, AfterAnOpenConnectionTheBackoffStartsAgainAtOneSecond) {
  // Three refused handshakes grow the chat feed's back-off to 8 s before it gets through.
  sim.control("POST", "/force", {{"path", "/api/wa/ws"}, {"status", 503}, {"times", 3}});
  startConnected();
  sim.control("POST", "/force", {{"path", "/api/auth/ws-token"}, {"status", 503}});
  sim.control("POST", "/feeds/close", {{"feed", "chat"}});

  // Six waits pass, the seventh holds the loop.
  ASSERT_TRUE(eventually([&] { return clock.totalWaits() == 7; }));
  EXPECT_EQ(clock.waitsPerThread(), (std::vector<Waits>{{1s, 2s, 4s, 1s, 2s, 4s, 8s}}));
  // Each failed attempt and the server's close give "live" false.
  EXPECT_EQ(liveEvents(), (std::vector<std::string>{"false", "false", "false", "true", "false",
                                                    "false", "false", "false"}));
  EXPECT_FALSE(feeds->isLive());
  EXPECT_EQ(feedCounts()["notifications"], 1);
}

class Backoff : public LiveFixture {
 protected:
  Backoff() : LiveFixture(8) {}
};

TEST_F(Backoff, FailingAttemptsWaitLongerUpToThirtySeconds) {
  sim.control("POST", "/force", {{"path", "/api/auth/ws-token"}, {"status", 503}});
  makeFeeds().live(true);

  ASSERT_TRUE(eventually([&] { return clock.totalWaits() == 18; }));
  const Waits expected{1s, 2s, 4s, 8s, 16s, 30s, 30s, 30s, 30s};
  EXPECT_EQ(clock.waitsPerThread(), (std::vector<Waits>{expected, expected}));
  // Only the chat feed reports, once per failed attempt.
  EXPECT_EQ(liveEvents(), std::vector<std::string>(9, "false"));
  EXPECT_EQ(log.all().size(), 9u);
}

class Session : public LiveFixture {};

TEST_F(Session, EndedSessionStopsBothLoopsAfterOneLiveFalse) {
  // A refused access token and no refresh token: the token request ends with the session.
  api.setTokens("not-a-token", "");
  makeFeeds().live(true);

  ASSERT_TRUE(eventually([&] { return feeds->activeLoops() == 0; }));
  EXPECT_EQ(log.all(), (std::vector<Event>{{"live", "false"}}));
  EXPECT_EQ(sim.requestCount("/api/auth/ws-token"), 2);
  EXPECT_EQ(clock.totalWaits(), 0u);
}

TEST_F(Session, SignedOutTheLoopsEndWithoutAskingForATokenOrWaiting) {
  api.setTokensQuietly("", "");
  makeFeeds().live(true);

  ASSERT_TRUE(eventually([&] { return feeds->activeLoops() == 0; }));
  EXPECT_EQ(log.all(), (std::vector<Event>{{"live", "false"}}));
  EXPECT_EQ(sim.requestCount("/api/auth/ws-token"), 0);
  EXPECT_EQ(clock.totalWaits(), 0u);
}

TEST_F(Session, ASessionEndedElsewhereEndsTheLoopsOnceTheirConnectionsClose) {
  startConnected();
  api.setTokensQuietly("", "");  // as a refresh refused on another call leaves them
  sim.control("POST", "/feeds/close", nlohmann::json::object());

  ASSERT_TRUE(eventually([&] { return feeds->activeLoops() == 0; }));
  EXPECT_EQ(liveEvents(), (std::vector<std::string>{"true", "false"}));
  EXPECT_EQ(sim.requestCount("/api/auth/ws-token"), 2);
  EXPECT_EQ(clock.totalWaits(), 0u);
}

class Lifecycle : public LiveFixture {};

TEST_F(Lifecycle, StartWhileRunningReplacesTheRunWithoutLiveFalse) {
  startConnected();
  feeds->live(true);
  EXPECT_FALSE(feeds->isLive());

  ASSERT_TRUE(log.waitForCount("live", 2));
  EXPECT_EQ(liveEvents(), (std::vector<std::string>{"true", "true"}));
  EXPECT_TRUE(feeds->isLive());
  // The first run's connections are closed and its loops are gone.
  EXPECT_TRUE(eventually([&] { return feeds->activeLoops() == 2; }));
  EXPECT_TRUE(eventually([&] {
    return feedCounts() == nlohmann::json{{"chat", 1}, {"notifications", 1}};
  }));
}

struct StopCase {
  const char* name;
  bool connected;  // stopped while open, else while waiting between failed attempts

  friend void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }
};

class Stop : public LiveFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Stop, EndsBothLoopsAtOnceWithoutEvents) {
  if (GetParam().connected) {
    startConnected();
  } else {
    sim.control("POST", "/force", {{"path", "/api/auth/ws-token"}, {"status", 503}});
    makeFeeds().live(true);
    ASSERT_TRUE(eventually([&] { return clock.totalWaits() == 2; }));
  }
  const auto before = log.all();

  feeds->live(false);
  EXPECT_FALSE(feeds->isLive());
  ASSERT_TRUE(eventually([&] { return feeds->activeLoops() == 0; }));
  EXPECT_TRUE(eventually([&] {
    return feedCounts() == nlohmann::json{{"chat", 0}, {"notifications", 0}};
  }));
  EXPECT_EQ(log.all(), before);
}

INSTANTIATE_TEST_SUITE_P(Feeds, Stop,
                         ::testing::Values(StopCase{"WhileOpen", true},
                                           StopCase{"DuringBackoff", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class NotificationFeed : public LiveFixture {
 protected:
  NotificationFeed() : LiveFixture(3) {}
};

TEST_F(NotificationFeed, FailuresLeaveTheLiveStateAlone) {
  sim.control("POST", "/force", {{"path", "/api/notifications/ws"}, {"status", 503}});
  startConnected(false);

  ASSERT_TRUE(eventually([&] { return clock.totalWaits() == 4; }));
  EXPECT_EQ(clock.waitsPerThread(), (std::vector<Waits>{{1s, 2s, 4s, 8s}}));
  EXPECT_EQ(liveEvents(), (std::vector<std::string>{"true"}));
  EXPECT_TRUE(feeds->isLive());
  EXPECT_EQ(sim.requestCount("/api/notifications/ws"), 4);
}

}  // namespace
}  // namespace pelaso::test
