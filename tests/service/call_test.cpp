/*
 * Pins down what a caller of the client sees for each kind of outcome: the text of an error, the
 * data of a success, or a failure with no answer at all. A local HTTP peer plays the service, and
 * its request log shows what was really sent, including that nothing was. The transport tests
 * build their own clients and peers, because they need no address, a dead port or a peer that
 * misbehaves.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "service/client.h"
#include "tests/service/client_test_support.h"
#include "tests/support/closed_port.h"

namespace pelaso::service {
namespace {

using testing::errorText;

// One path per scripted answer.
class CallOutcomes : public ::testing::Test {
 protected:
  // Declared before the peer so that they outlive it; its handler locks the mutex and reads the
  // map.
  std::mutex mu;
  std::map<std::string, test::PeerReply> replies;
  test::HttpPeer peer{[this](const test::RecordedRequest& request) {
    std::lock_guard lock(mu);
    // A path without a script makes at() throw, so tests must script a path before calling it.
    return replies.at(request.path());
  }};
  Client client{testing::kTestTimeout};

  void SetUp() override { client.setBase(peer.baseUrl()); }

  void script(const std::string& path, int status, std::string body,
              std::string contentType = "application/json") {
    test::PeerReply reply = test::jsonReply(status, std::move(body));
    reply.contentType = std::move(contentType);
    std::lock_guard lock(mu);
    replies[path] = std::move(reply);
  }
};

struct ErrorCase {
  const char* name;
  int status;
  const char* body;
  const char* text;  // nullptr: success
};

// The texts follow an order of preference: the first entry of a non-empty field list, then a
// non-empty message, then a general text with the status. In the second case `name` is empty and
// `phone` has two entries, so the first of those, "Nomor wajib diisi", wins over the message. A
// body that is not JSON gets the invalid-answer text, and on a 200 the `code` word is not
// consulted.
TEST_F(CallOutcomes, ErrorAnswersBecomeTheUsersText) {
  const ErrorCase cases[] = {
      {"empty field list, message", 422,
       R"({"code":"invalid","message":"Data tidak valid","errors":{"name":[]}})",
       "Data tidak valid"},
      {"field message wins", 422,
       R"({"message":"Data tidak valid","errors":{"name":[],"phone":["Nomor wajib diisi","x"]}})",
       "Nomor wajib diisi"},
      {"nothing to show", 422, R"({"code":"invalid","errors":{}})", "permintaan gagal (HTTP 422)"},
      {"null errors, empty message", 500, R"({"message":"","errors":null})",
       "permintaan gagal (HTTP 500)"},
      {"not json", 502, "<html><body>Bad Gateway</body></html>",
       "respons server tidak valid (HTTP 502)"},
      {"cut envelope on success", 200, R"({"code":"ok","payload":{"data":[1,)",
       "respons server tidak valid (HTTP 200)"},
      {"error code word on 200 is success", 200, R"({"code":"error","message":"gagal"})", nullptr},
      {"401 without a token is not retried", 401, R"({"message":"Unauthenticated."})",
       "Unauthenticated."},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/api/case/" + std::to_string(index++);
    script(path, c.status, c.body);
    if (c.text == nullptr) {
      EXPECT_NO_THROW(client.callEnv("GET", path, {}));
    } else {
      EXPECT_EQ(errorText([&] { client.callEnv("GET", path, {}); }), c.text);
    }
    // One request per case shows that no error is retried. The client holds no tokens here, so the
    // 401 must not lead to a refresh either.
    EXPECT_EQ(peer.requestsTo(path).size(), 1u);
  }
  EXPECT_TRUE(peer.requestsTo("/api/auth/refresh").empty());
}

// The odd spacing and the `2.50` would not survive parsing and writing out again, so the data must
// be cut from the answer as raw text. Absent data gives nullopt, whereas an explicit null gives
// the text "null".
TEST_F(CallOutcomes, CallHandsBackDataAsSent) {
  script("/raw", 200, R"({"payload":{"data":{"z" : 1, "a":[ 2.50 ]},"meta":{"total":1}}})");
  script("/none", 200, R"({"code":"ok","message":"tersimpan"})");
  script("/empty", 200, R"({"payload":{"meta":{}}})");
  script("/null", 200, R"({"payload":{"data":null}})");

  EXPECT_EQ(client.call("GET", "/raw", {}), R"({"z" : 1, "a":[ 2.50 ]})");
  EXPECT_EQ(client.call("GET", "/none", {}), std::nullopt);
  EXPECT_EQ(client.call("GET", "/empty", {}), std::nullopt);
  EXPECT_EQ(client.call("GET", "/null", {}), "null");
}

TEST_F(CallOutcomes, BodyFailuresEndTheCallBeforeAnythingIsSent) {
  const testing::TempFile kept("kept.txt", "x");
  // Built from a file that exists, so the folder is there and opening fails for the missing file
  // alone.
  const std::string missing = kept.path().string() + ".missing";
  // The body comes from a callback run as part of the call. Its error reaches the caller
  // unchanged, without the connection prefix.
  EXPECT_EQ(errorText([&] {
              client.callEnv("POST", "/api/x", {}, []() -> Body { throw Error("berkas rusak"); });
            }),
            "berkas rusak");
  EXPECT_EQ(errorText([&] {
              client.callEnv("POST", "/api/wa/media", {}, [&] {
                Body body;
                body.multipart = true;
                body.parts = {{"caption", "hai", "", false}, {"file", "", missing, true}};
                return body;
              });
            }),
            "open " + missing + ": No such file or directory");
  // Covers both calls: the body, with its files, has to be ready before a connection is used.
  EXPECT_TRUE(peer.requests().empty());
}

TEST(CallTransport, FailuresCarryTheConnectionMessage) {
  const std::string prefix = "tidak bisa terhubung ke server: ";

  // With no base address there is nothing to connect to, so the text differs and lacks the prefix.
  Client unset(testing::kTestTimeout);
  EXPECT_EQ(errorText([&] { unset.callEnv("GET", "/api/me", {}); }), "server belum diatur");

  const test::ClosedPort closed;
  Client refused(testing::kTestTimeout);
  refused.setBase(closed.baseUrl());
  refused.setTokens("acc", "ref");
  const std::string refusedText = errorText([&] { refused.callEnv("GET", "/api/me", {}); });
  EXPECT_TRUE(refusedText.starts_with(prefix)) << refusedText;
  // The reason after the prefix may vary by system, so the test asks just that there is one.
  EXPECT_GT(refusedText.size(), prefix.size());
  // A failed connection says nothing about the session, so the tokens must remain.
  EXPECT_EQ(refused.tokens().access, "acc");

  // Here the connection succeeds but ends without an answer; it is reported in the same way as a
  // refused one.
  test::HttpPeer dropping([](const test::RecordedRequest&) {
    test::PeerReply reply;
    reply.dropConnection = true;
    return reply;
  });
  Client cut(testing::kTestTimeout);
  cut.setBase(dropping.baseUrl());
  const std::string cutText = errorText([&] { cut.callEnv("GET", "/api/me", {}); });
  EXPECT_TRUE(cutText.starts_with(prefix)) << cutText;
}

// The client allows 300 ms and the answer is held back for 30 s, so the time limit must end the
// call. The text still has to name the cause after the usual prefix.
TEST(CallTransport, TimeOutEndsASlowAnswer) {
  test::HttpPeer slow([](const test::RecordedRequest&) {
    test::PeerReply reply = test::jsonReply(200, testing::dataEnvelope("1"));
    reply.delay = std::chrono::seconds(30);  // cut short when the peer stops
    return reply;
  });
  Client client(std::chrono::milliseconds(300));
  client.setBase(slow.baseUrl());
  const std::string text = errorText([&] { client.callEnv("GET", "/api/wa/chats", {}); });
  EXPECT_TRUE(text.starts_with("tidak bisa terhubung ke server: ")) << text;
  EXPECT_NE(text.find("timed out"), std::string::npos) << text;
}

}  // namespace
}  // namespace pelaso::service
