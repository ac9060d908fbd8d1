// What the client makes of an answer that did not arrive whole: a body cut off after the status
// line, or one longer than the client reads.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "service/client.h"
#include "tests/service/client_test_support.h"

namespace pelaso::service {
namespace {

using testing::errorText;

constexpr std::size_t kSmallLimit = 1024;

// A success envelope padded with blanks to exactly `size` bytes.
std::string envelopeOfSize(std::size_t size) {
  // Trailing blanks are legal JSON whitespace, so the body stays decodable at any padded size.
  // `size` must not be below the envelope's length, or resize would cut it.
  std::string body = testing::dataEnvelope(R"({"ok":true})");
  body.resize(size, ' ');
  return body;
}

test::PeerReply cut(int status, std::string body, std::size_t sent) {
  test::PeerReply reply = test::jsonReply(status, std::move(body));
  reply.cutAfter = sent;
  return reply;
}

// Serves one scripted reply per path. The map and mutex are declared before the peer, so they
// outlive it: its handler uses both. A path nobody scripted makes at() throw.
class AnswerBody : public ::testing::Test {
 protected:
  std::mutex mu;
  std::map<std::string, test::PeerReply> replies;
  test::HttpPeer peer{[this](const test::RecordedRequest& request) {
    std::lock_guard lock(mu);
    // Lets one path answer twice in different ways: the scripted reply goes to the old token, and
    // success to a retry that carries the refreshed one.
    if (request.path() == "/api/wa/chats" && request.header("Authorization") == "Bearer acc-new") {
      return test::jsonReply(200, testing::dataEnvelope(R"({"ok":true})"));
    }
    return replies.at(request.path());
  }};

  void script(const std::string& path, test::PeerReply reply) {
    std::lock_guard lock(mu);
    replies[path] = std::move(reply);
  }
};

// The limit is inclusive: 1024 bytes are accepted and 1025 refused. Both bodies are valid JSON, so
// length alone makes the difference. The refusals keep the HTTP status in their text, even when
// the error's own message was cut off.
TEST_F(AnswerBody, CutOrOverlongBodiesAreInvalidAnswers) {
  Client client(HttpLimits{.timeout = testing::kTestTimeout, .maxAnswerBytes = kSmallLimit});
  client.setBase(peer.baseUrl());
  const std::string whole = testing::dataEnvelope(R"({"ok":true})");
  struct Case {
    const char* name;
    test::PeerReply reply;
    const char* text;  // nullptr: success
  };
  // In the third case three blanks are missing from the end: the part that arrives is complete
  // JSON, so a client that merely tried to decode it would wrongly report success.
  const Case cases[] = {
      {"cut right after the head", cut(200, whole, 0), "respons server tidak valid (HTTP 200)"},
      {"cut inside the envelope", cut(200, whole, 10), "respons server tidak valid (HTTP 200)"},
      // What arrived decodes, but it is not all the service sent.
      {"cut after a whole envelope", cut(200, whole + "   ", whole.size()),
       "respons server tidak valid (HTTP 200)"},
      {"cut error answer", cut(422, testing::messageEnvelope("Data tidak valid"), 5),
       "respons server tidak valid (HTTP 422)"},
      {"exactly the limit", test::jsonReply(200, envelopeOfSize(kSmallLimit)), nullptr},
      {"one byte past the limit", test::jsonReply(200, envelopeOfSize(kSmallLimit + 1)),
       "respons server tidak valid (HTTP 200)"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A path of its own keeps one case's reply from answering another.
    const std::string path = "/api/case/" + std::to_string(index++);
    script(path, c.reply);
    if (c.text == nullptr) {
      EXPECT_NO_THROW(client.callEnv("GET", path, {}));
    } else {
      EXPECT_EQ(errorText([&] { client.callEnv("GET", path, {}); }), c.text);
    }
  }
}

// This client is given no size limit, so its default applies. The body is 67,108,865 bytes, one
// more than 64 MiB, and decodes as JSON; its length is the sole reason to refuse it.
TEST_F(AnswerBody, SixtyFourMebibytesIsAllTheClientReads) {
  Client client(std::chrono::minutes(2));  // a busy machine moves 64 MiB slowly
  client.setBase(peer.baseUrl());
  script("/api/org/reports", test::jsonReply(200, envelopeOfSize((std::size_t{64} << 20) + 1)));
  EXPECT_EQ(errorText([&] { client.callEnv("GET", "/api/org/reports", {}); }),
            "respons server tidak valid (HTTP 200)");
}

// The status alone must trigger the refresh, as three bytes of the body cannot be decoded. One
// refresh follows, then the repeated call with the new token returns the data.
TEST_F(AnswerBody, A401WithACutBodyIsStillRefreshed) {
  Client client(testing::kTestTimeout);
  client.setBase(peer.baseUrl());
  client.setTokensQuietly("acc-old", "ref-old");
  script("/api/wa/chats", cut(401, testing::messageEnvelope("Unauthenticated."), 3));
  script("/api/auth/refresh", test::jsonReply(200, testing::tokensEnvelope("acc-new", "ref-new")));

  EXPECT_EQ(client.call("GET", "/api/wa/chats", {}), R"({"ok":true})");
  EXPECT_EQ(peer.requestsTo("/api/auth/refresh").size(), 1u);
  EXPECT_EQ(client.refreshToken(), "ref-new");
}

// The tokens arrive in full and just two trailing blanks are lost, yet the pair must not be
// adopted. The caller gets the connection message instead of the invalid-answer one, and both old
// tokens stay in place for a later attempt.
TEST_F(AnswerBody, ACutRefreshAnswerKeepsTheSession) {
  Client client(testing::kTestTimeout);
  client.setBase(peer.baseUrl());
  client.setTokensQuietly("acc-old", "ref-old");
  script("/api/wa/chats", test::jsonReply(401, testing::messageEnvelope("Unauthenticated.")));
  const std::string tokens = testing::tokensEnvelope("acc-new", "ref-new");
  script("/api/auth/refresh", cut(200, tokens + "  ", tokens.size()));

  EXPECT_TRUE(errorText([&] {
                client.callEnv("GET", "/api/wa/chats", {});
              }).starts_with("tidak bisa terhubung ke server: "));
  EXPECT_EQ(client.tokens().access, "acc-old");
  EXPECT_EQ(client.refreshToken(), "ref-old");
}

}  // namespace
}  // namespace pelaso::service
