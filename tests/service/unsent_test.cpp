// Which failed calls may be sent again without risking a second copy at the service: only those
// whose request was provably never written to it.
#include "service/unsent.h"

#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "service/client.h"
#include "tests/service/client_test_support.h"

namespace pelaso::service {
namespace {

using namespace std::chrono_literals;
using ::testing::StartsWith;

TEST(NotSent, CurlResultsThatProveTheRequestNeverLeft) {
  struct Case {
    CURLcode code;
    bool neverWritten;
  };
  // CURLE_PROXY exists only from libcurl 7.73.0 (0x074900), hence the condition around its row.
  // TLS failures sit on the cautious side although a handshake normally precedes the request.
  const Case cases[] = {
    {CURLE_COULDNT_RESOLVE_HOST, true},
    {CURLE_COULDNT_RESOLVE_PROXY, true},
    {CURLE_COULDNT_CONNECT, true},
#if LIBCURL_VERSION_NUM >= 0x074900
    {CURLE_PROXY, true},
#endif
    // From here on the request may have arrived.
    {CURLE_OPERATION_TIMEDOUT, false},
    {CURLE_SEND_ERROR, false},
    {CURLE_RECV_ERROR, false},
    {CURLE_GOT_NOTHING, false},
    {CURLE_PARTIAL_FILE, false},
    {CURLE_SSL_CONNECT_ERROR, false},
    {CURLE_PEER_FAILED_VERIFICATION, false},
    {CURLE_ABORTED_BY_CALLBACK, false},
    {CURLE_OK, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(curl_easy_strerror(c.code));
    EXPECT_EQ(neverWritten(c.code), c.neverWritten);
  }
}

// No case expects `answered`; it is there so that a call which unexpectedly succeeds fails the
// comparison.
enum class Outcome { notSent, mayHaveArrived, answered };

// Sorts one POST by the exception it ends in. The first matching handler wins, so the specific
// NotSent stands before the general Error. Other exception types pass through and fail the test.
Outcome outcomeOf(Client& client) {
  try {
    client.callEnv("POST", "/api/wa/send", {});
    return Outcome::answered;
  } catch (const NotSent& e) {
    EXPECT_THAT(e.what(), StartsWith("tidak bisa terhubung ke server: "));
    return Outcome::notSent;
  } catch (const Error&) {
    return Outcome::mayHaveArrived;
  }
}

TEST(NotSent, OnlyARefusedConnectionIsNotSent) {
  struct Case {
    const char* name;
    test::PeerReply reply;  // unused for "refused"
    bool refused;
    Outcome outcome;
  };
  test::PeerReply dropped;
  dropped.dropConnection = true;
  test::PeerReply slow = test::jsonReply(200, testing::dataEnvelope("{}"));
  slow.delay = 30s;  // cut short when the peer stops
  // Whole, this would be a successful answer, so only the cut can make the call fail.
  test::PeerReply cut = test::jsonReply(200, testing::dataEnvelope(R"({"message_id":"x"})"));
  cut.cutAfter = 5;
  const Case cases[] = {
      {"connection refused", {}, true, Outcome::notSent},
      {"closed without an answer", dropped, false, Outcome::mayHaveArrived},
      {"time-out after sending", slow, false, Outcome::mayHaveArrived},
      {"gateway error", test::jsonReply(502, "<html>bad gateway</html>"), false,
       Outcome::mayHaveArrived},
      {"service error", test::jsonReply(500, testing::messageEnvelope("gagal")), false,
       Outcome::mayHaveArrived},
      {"answer cut mid-body", cut, false, Outcome::mayHaveArrived},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto peer =
        std::make_unique<test::HttpPeer>([&c](const test::RecordedRequest&) { return c.reply; });
    // Far below the 30 s delay of the slow reply, so that case ends by the client's time-out,
    // after the request has reached the peer.
    Client client(HttpLimits{.timeout = 1s});
    client.setBase(peer->baseUrl());
    // The peer must live until its address has been handed to the client; destroying it afterwards
    // leaves a real port that refuses the connection.
    if (c.refused) peer.reset();  // nothing listens on its port any more
    EXPECT_EQ(outcomeOf(client), c.outcome);
    if (peer) {
      // Exactly one request shows both that it did arrive, so a repeat would be a second copy, and
      // that the client did not repeat it by itself. The refused case has no peer left to ask.
      EXPECT_EQ(peer->requests().size(), 1u);
    }
  }
}

}  // namespace
}  // namespace pelaso::service
