/*
 * Exercises what the client does when a call is refused with 401: it posts the refresh token to
 * /api/auth/refresh, stores the new pair and repeats the call. The fixture's peer plays the
 * service, choosing its answer by path and bearer token, and the tests steer it through
 * refreshReply, refuseNewToken and holdOldUntil. Three outcomes are kept apart: a successful
 * refresh, a refusal that ends the session, and a failed exchange that leaves the tokens for a
 * later try. TokenLog shows which refresh tokens were reported along the way.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "service/client.h"
#include "tests/service/client_test_support.h"

namespace pelaso::service {
namespace {

using testing::errorText;

// Requests with "acc-new" succeed, "acc-old" is refused with 401; the refresh answer is scripted.
class Refresh : public ::testing::Test {
 protected:
  // Held by answer() while it reads the script fields below, since the peer's handlers can run
  // side by side.
  std::mutex mu;
  std::condition_variable arrivedChanged;
  test::PeerReply refreshReply =
      test::jsonReply(200, testing::tokensEnvelope("acc-new", "ref-new"));
  // When set, "acc-new" falls through to the 401 as well, which imitates a service that refuses
  // even fresh tokens.
  bool refuseNewToken = false;
  int holdOldUntil = 0;  // refusals of "acc-old" wait until this many have arrived
  int oldArrived = 0;

  // Follows the fields that answer() uses, so the peer is destroyed before them.
  test::HttpPeer peer{[this](const test::RecordedRequest& request) { return answer(request); }};
  testing::TokenLog log;
  Client client{testing::kTestTimeout};

  void SetUp() override {
    log.attach(client);
    client.setBase(peer.baseUrl());
    client.setOrg("org-9");
    // This is reported to onTokens too, which is why the expected logs start with "ref-old".
    client.setTokens("acc-old", "ref-old");
  }

  void setRefreshReply(test::PeerReply reply) {
    std::lock_guard lock(mu);
    refreshReply = std::move(reply);
  }

  test::PeerReply answer(const test::RecordedRequest& request) {
    std::unique_lock lock(mu);
    // Tested before the bearer token, because the refresh carries "Bearer ref-old" and would
    // otherwise end in the 401 below.
    if (request.path() == "/api/auth/refresh") {
      return refreshReply;
    }
    const std::string auth = request.header("Authorization");
    if (auth == "Bearer acc-new" && !refuseNewToken) {
      return test::jsonReply(200, testing::dataEnvelope(R"({"ok":true})"));
    }
    if (auth == "Bearer acc-old" && holdOldUntil > 0) {
      ++oldArrived;
      arrivedChanged.notify_all();
      // Waiting releases mu, so the other handlers can get in and raise the count; the last one to
      // arrive wakes them all. The time limit keeps a missing caller from blocking a handler for
      // good.
      arrivedChanged.wait_for(lock, std::chrono::seconds(10),
                              [this] { return oldArrived >= holdOldUntil; });
    }
    return test::jsonReply(401, testing::messageEnvelope("Unauthenticated."));
  }

  size_t refreshCount() const { return peer.requestsTo("/api/auth/refresh").size(); }
};

// Three requests are expected: the refused call, the refresh and the repeat. The refresh has no
// body, no Content-Type and no X-Organization, and its bearer is the refresh token instead of the
// access token. The repeat must carry the original query again.
TEST_F(Refresh, RepeatsOnceWithTheNewTokens) {
  EXPECT_EQ(client.call("GET", "/api/wa/chats", {{"status", {"open"}}}), R"({"ok":true})");

  const auto requests = peer.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer acc-old");
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].target, "/api/auth/refresh");
  EXPECT_EQ(testing::serviceHeaders(requests[1]),
            (test::HeaderList{{"Accept", "application/json"},
                              {"X-Client-Type", "mobile"},
                              {"Authorization", "Bearer ref-old"}}));
  EXPECT_TRUE(requests[1].body.empty());
  EXPECT_EQ(requests[2].target, "/api/wa/chats?status=open");
  EXPECT_EQ(requests[2].header("Authorization"), "Bearer acc-new");
  EXPECT_EQ(requests[2].header("X-Organization"), "org-9");

  EXPECT_EQ(client.tokens().access, "acc-new");
  EXPECT_EQ(client.refreshToken(), "ref-new");
  EXPECT_EQ(log.seen(), (std::vector<std::string>{"ref-old", "ref-new"}));
}

// These are answers the client takes as a definite no from the service. Even a 201 with a complete
// token pair counts as one, as does a 200 envelope without both tokens. The session is cleared
// each time, so every case has to sign in again first.
TEST_F(Refresh, RejectedRefreshClearsTheSession) {
  const std::pair<const char*, test::PeerReply> cases[] = {
      {"201 with tokens", test::jsonReply(201, testing::tokensEnvelope("acc-x", "ref-x"))},
      {"200 without payload", test::jsonReply(200, R"({"code":"ok","message":"ok"})")},
      {"200 with null payload", test::jsonReply(200, R"({"payload":null})")},
      {"200 without tokens", test::jsonReply(200, testing::dataEnvelope(R"({"id":7})"))},
      {"200 without refresh token",
       test::jsonReply(200, testing::dataEnvelope(R"({"tokens":{"access_token":"acc-x"}})"))},
      {"401", test::jsonReply(401, testing::messageEnvelope("refresh token kedaluwarsa"))},
      {"403", test::jsonReply(403, testing::messageEnvelope("akun dinonaktifkan"))},
  };
  for (const auto& [name, reply] : cases) {
    SCOPED_TRACE(name);
    client.setTokens("acc-old", "ref-old");
    setRefreshReply(reply);
    const size_t before = peer.requests().size();

    EXPECT_THROW(client.callEnv("GET", "/api/wa/chats", {}), SessionEnded);

    EXPECT_EQ(peer.requests().size(), before + 2);  // the refused request and the refresh
    EXPECT_EQ(client.tokens().access, "");
    EXPECT_EQ(client.refreshToken(), "");
    // The log grows with each case, by "ref-old" from setTokens and then "" from the clearing, so
    // just the last entry is compared.
    EXPECT_EQ(log.seen().back(), "");  // the stored token is deleted
  }
}

// With nothing to exchange, the client ends the session without contacting the refresh path.
// Unlike a rejected refresh, this neither clears the access token nor reports to onTokens.
TEST_F(Refresh, WithoutRefreshTokenEndsAndKeepsTheTokens) {
  client.setTokens("acc-old", "");
  EXPECT_EQ(errorText([&] { client.callEnv("GET", "/api/wa/chats", {}); }), kSessionEndedText);
  EXPECT_EQ(refreshCount(), 0u);
  EXPECT_EQ(client.tokens().access, "acc-old");
  EXPECT_EQ(log.seen(), (std::vector<std::string>{"ref-old", ""}));  // only the two setTokens
}

// One refresh per call is the limit: the second 401 ends the call instead of starting another
// round. The new tokens stay, because the exchange itself succeeded.
TEST_F(Refresh, RefusedAgainAfterRefreshEndsAndKeepsTheNewTokens) {
  refuseNewToken = true;
  EXPECT_THROW(client.callEnv("GET", "/api/wa/chats", {}), SessionEnded);
  EXPECT_EQ(peer.requestsTo("/api/wa/chats").size(), 2u);
  EXPECT_EQ(refreshCount(), 1u);
  EXPECT_EQ(client.tokens().access, "acc-new");
  EXPECT_EQ(client.refreshToken(), "ref-new");
}

// The counterpart of the rejected refresh: here no usable verdict came from the service, so the
// refresh token may still be good and must survive. The last case differs from a missing token:
// access_token is present but is the number 5, so the answer is reported as invalid and the
// session is kept.
TEST_F(Refresh, FailedExchangeKeepsTheTokensForTheNextRequest) {
  test::PeerReply dropped;
  dropped.dropConnection = true;
  test::PeerReply portal = test::jsonReply(200, "<html><body>Login Wi-Fi</body></html>");
  portal.contentType = "text/html";
  const std::pair<test::PeerReply, const char*> cases[] = {
      {dropped, "tidak bisa terhubung ke server: "},
      // A gateway or a captive portal answered instead of the service.
      {test::jsonReply(502, testing::messageEnvelope("Bad Gateway")),
       "tidak bisa terhubung ke server: "},
      {test::jsonReply(503, "<html>maintenance</html>"), "tidak bisa terhubung ke server: "},
      {test::jsonReply(200, "ok"), "tidak bisa terhubung ke server: "},
      {portal, "tidak bisa terhubung ke server: "},
      {test::jsonReply(200, testing::dataEnvelope(R"({"tokens":{"access_token":5}})")),
       "respons server tidak valid (HTTP 200)"},
  };
  for (const auto& [reply, text] : cases) {
    SCOPED_TRACE(text);
    setRefreshReply(reply);
    try {
      client.callEnv("GET", "/api/wa/chats", {});
      ADD_FAILURE() << "no error";
    } catch (const SessionEnded&) {
      ADD_FAILURE() << "the session must not end";
    } catch (const Error& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(text)) << e.what();
    }
    EXPECT_EQ(client.tokens().access, "acc-old");
    EXPECT_EQ(client.refreshToken(), "ref-old");
    // No case may add to the log, so it still holds the single entry from SetUp.
    EXPECT_EQ(log.seen(), (std::vector<std::string>{"ref-old"}));
  }

  // The kept "ref-old" is now put to use: the next call is refused, refreshes and succeeds without
  // a new sign-in.
  setRefreshReply(test::jsonReply(200, testing::tokensEnvelope("acc-new", "ref-new")));
  EXPECT_EQ(client.call("GET", "/api/wa/chats", {}), R"({"ok":true})");
}

// Eight calls are refused together, yet one refresh must serve them all. A second one would show
// up in refreshCount and as an extra "ref-new" in the log.
TEST_F(Refresh, ConcurrentRefusalsShareOneRefresh) {
  constexpr int kCallers = 8;
  holdOldUntil = kCallers;  // every caller is refused with the old token before any answer
  // Each thread writes to its own index in the two vectors, which are sized beforehand, so no lock
  // is needed.
  std::vector<std::optional<std::string>> results(kCallers);
  std::vector<std::string> failures(kCallers);
  {
    // The jthreads join when this block closes, so the results are complete before they are read
    // below.
    std::vector<std::jthread> callers;
    for (int i = 0; i < kCallers; ++i) {
      // i is captured by value because the loop changes it while the threads run; the rest
      // outlives them and is taken by reference.
      callers.emplace_back([&, i] {
        try {
          results[i] = client.call("GET", "/api/wa/chats", {{"n", {std::to_string(i)}}});
        } catch (const Error& e) {
          failures[i] = e.what();
        }
      });
    }
  }
  for (int i = 0; i < kCallers; ++i) {
    EXPECT_EQ(failures[i], "") << i;
    EXPECT_EQ(results[i], R"({"ok":true})") << i;
  }
  EXPECT_EQ(refreshCount(), 1u);
  // Counts the repeats apart from the refused first attempts: each of the 8 callers must have sent
  // its own call again.
  int repeats = 0;
  for (const auto& request : peer.requestsTo("/api/wa/chats")) {
    repeats += request.header("Authorization") == "Bearer acc-new" ? 1 : 0;
  }
  EXPECT_EQ(repeats, kCallers);
  EXPECT_EQ(log.seen(), (std::vector<std::string>{"ref-old", "ref-new"}));
}

// A body comes from a function so that it can be built afresh for each attempt. Two runs are
// expected, one for the refused upload and one for the repeat, and both uploads must hold the
// whole file.
TEST_F(Refresh, BodyIsMadeAgainAndSentWholeOnTheRepeat) {
  std::string contents(256 * 1024, '\0');
  for (size_t i = 0; i < contents.size(); ++i) {
    // Without i / 251 the pattern would repeat every 256 bytes and could hide a lost or swapped
    // block. With it, byte 0 is 0 but byte 256 is (1792 + 1) % 256 = 1. The contents also include
    // NUL bytes, so a text-style copy would be cut short.
    contents[i] = static_cast<char>((i * 7 + i / 251) % 256);
  }
  const testing::TempFile file("upload.bin", contents);
  int runs = 0;
  const BodyFn body = [&] {
    ++runs;
    Body made;
    made.multipart = true;
    made.parts = {{"device_jid", "dev-1", "", false}, {"file", "", file.path().string(), true}};
    return made;
  };

  EXPECT_EQ(client.call("POST", "/api/wa/media", {}, body), R"({"ok":true})");

  EXPECT_EQ(runs, 2);
  const auto uploads = peer.requestsTo("/api/wa/media");
  ASSERT_EQ(uploads.size(), 2u);
  for (const auto& upload : uploads) {
    EXPECT_NE(upload.body.find(contents), std::string::npos) << "file not sent whole";
    EXPECT_NE(upload.body.find("filename=\"" + file.path().filename().string() + "\""),
              std::string::npos);
  }
  EXPECT_EQ(uploads[1].header("Authorization"), "Bearer acc-new");
}

}  // namespace
}  // namespace pelaso::service
