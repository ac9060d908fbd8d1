// The relay and the session: the handshake's headers, the refresh on 401, the back-off, the
// supervisor following the organisation list and restarts, and the state the page reads.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/relay/support/relay_harness.h"

namespace pelaso::test {
namespace {

using namespace std::chrono_literals;
using Waits = std::vector<std::chrono::milliseconds>;

// The waits of organisation loops: everything but the supervisor's listing interval.
Waits backoffWaits(const ManualClock& clock) {
  Waits waits = clock.waits();
  // Removes each wait equal to 300 s. The longest back-off expected here is 30 s, so no back-off
  // is lost with it.
  std::erase(waits, std::chrono::milliseconds(300s));
  return waits;
}

std::string header(const nlohmann::json& logged, const std::string& name) {
  for (const auto& pair : logged["headers"]) {
    std::string key = pair[0];
    std::transform(key.begin(), key.end(), key.begin(), ::tolower);
    if (key == name) return pair[1];
  }
  return "<none>";
}

TEST(RelaySession, ConnectsWithTheSessionHeadersAndReportsTheState) {
  RelayHarness h({.email = kAgentEmail});
  EXPECT_FALSE(h.relay->state().online);
  const auto state = h.relay->set(true);
  EXPECT_TRUE(state.enabled);
  ASSERT_TRUE(eventually([&] { return h.relay->online(); }));

  // Read only once the relay is online: by then the handshake has been logged, and at(0) would
  // throw on an empty log.
  const auto logged = h.sim.control("GET", "/requests/log?path=/api/wa/relay").at(0);
  const std::string id = h.settings.read().id;
  EXPECT_EQ(logged["query"], "label=kasir-depan&relay_id=" + id);
  EXPECT_EQ(header(logged, "authorization"), "Bearer " + h.api.tokens().access);
  EXPECT_EQ(header(logged, "x-client-type"), "mobile");
  EXPECT_EQ(header(logged, "x-organization"), kBatik);
  EXPECT_EQ(header(logged, "accept"), "<none>");

  EXPECT_EQ(relay::relayStateJson(h.relay->state()),
            R"({"enabled":true,"online":true,"id":")" + id + R"(","label":"kasir-depan"})");
  EXPECT_EQ(h.events.named("relay").back().payload, "true");
}

TEST(RelaySession, A401RefreshesOnceAndDialsAgain) {
  RelayHarness h({.email = kAgentEmail});
  const std::string before = h.api.tokens().access;
  // Only the first handshake is refused: the refresh replaces the access token, and the second
  // dial, made without a back-off wait, is let through.
  h.sim.control("POST", "/force", {{"path", "/api/wa/relay"}, {"status", 401}, {"times", 1}});
  h.relay->set(true);
  ASSERT_TRUE(eventually([&] { return h.controls(kBatik) == 1; }));
  EXPECT_EQ(h.sim.requestCount("/api/auth/refresh"), 1);
  EXPECT_NE(h.api.tokens().access, before);
  EXPECT_TRUE(backoffWaits(*h.clock).empty());
}

TEST(RelaySession, ASecond401EndsThatOrganisationsLoop) {
  RelayHarness h({.email = kAgentEmail});
  h.sim.control("POST", "/force", {{"path", "/api/wa/relay"}, {"status", 401}, {"times", 2}});
  h.relay->set(true);
  // Both conditions are needed: the loop count is also 0 before any loop has started, and two
  // requests alone would not show that the loop has ended.
  ASSERT_TRUE(eventually(
      [&] { return h.sim.requestCount("/api/wa/relay") == 2 && h.relay->activity().loops == 0; }));
  EXPECT_EQ(h.sim.requestCount("/api/auth/refresh"), 1);
  EXPECT_TRUE(backoffWaits(*h.clock).empty()) << "no retry";
  EXPECT_EQ(h.opened(kBatik), 0);
  EXPECT_EQ(h.events.named("relay").back().payload, "false");
}

TEST(RelaySession, FailedDialsBackOffAndAnOpenedConnectionRetriesAfterOneSecond) {
  // Six back-off waits pass: 1, 2, 4, 8, 16 and the first 30 s. The seventh is held, so the test
  // stops at a known point with the delay at its cap.
  RelayHarness h({.email = kAgentEmail, .clockPasses = 6});
  h.sim.control("POST", "/force", {{"path", "/api/wa/relay"}, {"status", 503}});
  h.relay->set(true);
  ASSERT_TRUE(eventually([&] { return h.clock->waiting(30s) == 1; }));
  EXPECT_EQ(backoffWaits(*h.clock), (Waits{1s, 2s, 4s, 8s, 16s, 30s, 30s}));

  // The refusal is lifted before the wait is released, or the next dial could meet another 503.
  h.sim.control("DELETE", "/force?path=/api/wa/relay");
  h.clock->release(30s);
  ASSERT_TRUE(eventually([&] { return h.controls(kBatik) == 1; }));
  h.sim.control("POST", "/relay/close", {{"org", kBatik}});
  ASSERT_TRUE(eventually([&] { return h.clock->waiting(1s) == 1; }));
  // An opened connection starts the back-off over: the delay is 1 s again after 30 s. This wait is
  // held too, so the relay stays offline for the check below.
  EXPECT_EQ(backoffWaits(*h.clock).back(), 1s);
  EXPECT_FALSE(h.relay->online());
}

TEST(RelaySession, ARemovedOrganisationsLoopEndsWhileRelayStaysOn) {
  RelayHarness h;
  h.relay->set(true);
  ASSERT_TRUE(eventually([&] { return h.controls(kBatik) == 1 && h.controls(kKlinik) == 1; }));
  ASSERT_EQ(h.relay->activity().loops, 2);

  const nlohmann::json onlyBatik = {
      {"code", "OK"}, {"message", "Berhasil"}, {"payload", {{"data", {{{"id", kBatik}}}}}}};
  h.sim.control("POST", "/force", {{"path", "/api/orgs"}, {"json", onlyBatik}});
  // Ends the supervisor's listing wait, so it asks for the list again and finds only one
  // organisation; the returned 1 shows that exactly one wait was released.
  ASSERT_EQ(h.clock->release(300s), 1u);
  ASSERT_TRUE(
      eventually([&] { return h.controls(kKlinik) == 0 && h.relay->activity().loops == 1; }));
  EXPECT_EQ(h.controls(kBatik), 1);
  EXPECT_TRUE(h.relay->online());
  EXPECT_EQ(h.events.named("relay").back().payload, "true");
}

TEST(RelaySession, ARestartNeverLeavesTheNewConnectionsMarkedOffline) {
  RelayHarness h;
  h.relay->set(true);
  ASSERT_TRUE(eventually([&] { return h.controls(kBatik) == 1 && h.controls(kKlinik) == 1; }));
  for (int i = 0; i < 3; ++i) h.relay->sync();
  // The old runs' loops end and report their closing after the new ones may have opened.
  ASSERT_TRUE(eventually([&] {
    return h.relay->activity().loops == 2 && h.controls(kBatik) == 1 && h.controls(kKlinik) == 1;
  }));
  // The counts above include the simulator's side of the connections; the relay's own online state
  // may follow a little later, hence a second wait.
  EXPECT_TRUE(eventually([&] { return h.relay->online(); }));
  EXPECT_EQ(h.events.named("relay").back().payload, "true");
}

// A restart and a stop while the network thread is busy: the new supervisor runs only after its
// stop, when the relay is shutting down. It must end without asking for the list, whose answer
// would come from a pool of blocking calls that shutdown may already have ended.
TEST(RelaySession, ASupervisorStoppedBeforeItRanNeitherListsNorHoldsUpTheEnd) {
  RelayHarness h({.threads = 1});
  h.relay->set(true);
  ASSERT_TRUE(eventually([&] { return h.controls(kBatik) == 1 && h.controls(kKlinik) == 1; }));
  ASSERT_TRUE(eventually([&] { return h.clock->waiting(300s) == 1; }));

  h.holdEvents();
  h.sim.control("POST", "/relay/close", {{"org", kBatik}});  // its "relay" event holds the thread
  ASSERT_TRUE(eventually([&] { return h.eventsHeld() == 1; }));
  h.relay->sync();
  h.relay->stop();
  const int listed = h.sim.requestCount("/api/orgs");

  h.openEvents();
  h.relay.reset();  // returns once every loop has ended
  EXPECT_EQ(h.sim.requestCount("/api/orgs"), listed);
}

TEST(RelaySession, ASessionEndedElsewhereEndsTheSupervisorAndEveryLoop) {
  RelayHarness h;
  h.relay->set(true);
  ASSERT_TRUE(eventually([&] { return h.controls(kBatik) == 1 && h.controls(kKlinik) == 1; }));
  // The supervisor must be in its listing wait here: otherwise listed could miss a request still
  // under way, and the release below might find nothing to end.
  ASSERT_TRUE(eventually([&] { return h.clock->waiting(300s) == 1; }));
  const int listed = h.sim.requestCount("/api/orgs");

  h.api.setTokensQuietly("", "");         // as a refresh refused on another call leaves them
  ASSERT_EQ(h.clock->release(300s), 1u);  // the supervisor's next listing

  ASSERT_TRUE(eventually([&] { return h.relay->activity().loops == 0; }));
  EXPECT_EQ(h.sim.requestCount("/api/orgs"), listed);  // not asked without a session
  EXPECT_EQ(h.clock->waiting(30s), 0u) << "no retry of the listing";
  EXPECT_EQ(h.clock->waiting(300s), 0u);
  EXPECT_FALSE(h.relay->online());
}

// The switch is saved although no loop starts, so enabled and online are checked apart: the
// setting stays on while no listing is requested.
TEST(RelaySession, SwitchedOnWithoutASessionStartsNothing) {
  RelayHarness h;
  h.api.setTokensQuietly("", "");
  const auto state = h.relay->set(true);
  EXPECT_TRUE(state.enabled);
  EXPECT_FALSE(state.online);
  EXPECT_EQ(h.relay->activity().loops, 0);
  EXPECT_TRUE(h.settings.read().enabled);
  EXPECT_EQ(h.sim.requestCount("/api/orgs"), 0);
}

}  // namespace
}  // namespace pelaso::test
