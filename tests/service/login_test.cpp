/*
 * Runs Client::login against an HttpPeer that gives one scripted reply, then checks the returned
 * user, the stored tokens, the onTokens record and the request that arrived. Each test sets the
 * reply with answerWith before it signs in, because the peer's handler returns whatever reply
 * holds at that moment. A good answer must fill the session and report the refresh token once; a
 * bad one must leave both untouched.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "service/client.h"
#include "tests/service/client_test_support.h"

namespace pelaso::service {
namespace {

class Login : public ::testing::Test {
 protected:
  // Declared before peer, whose handler uses mu and reply, so that both are destroyed after it.
  std::mutex mu;
  test::PeerReply reply;
  test::HttpPeer peer{[this](const test::RecordedRequest&) {
    std::lock_guard lock(mu);
    return reply;
  }};
  // Stands before client because the client's callback points into it, and members are destroyed
  // in reverse order.
  testing::TokenLog log;
  Client client{testing::kTestTimeout};

  void SetUp() override {
    log.attach(client);
    client.setBase(peer.baseUrl());
    client.setOrg("org-9");
  }

  void answerWith(int status, std::string body) {
    // login blocks the test's thread while the peer answers from another, so reply is shared
    // between threads.
    std::lock_guard lock(mu);
    reply = test::jsonReply(status, std::move(body));
  }
};

TEST_F(Login, StoresTheTokensAndReturnsTheUser) {
  answerWith(
      200,
      testing::dataEnvelope(
          R"({"id":7,"email":"ani@contoh.id","tokens":{"access_token":"A1","refresh_token":"R1"}})"));

  // The quotes in the password show that the request body is escaped as JSON and not pasted
  // together.
  const nlohmann::json user = client.login("ani@contoh.id", "rahasia \"1\"");

  // The tokens object is taken out of the user before it is returned.
  EXPECT_EQ(user, (nlohmann::json{{"id", 7}, {"email", "ani@contoh.id"}}));
  EXPECT_EQ(client.tokens().access, "A1");
  EXPECT_EQ(client.refreshToken(), "R1");
  EXPECT_EQ(log.seen(), (std::vector<std::string>{"R1"}));

  const auto requests = peer.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/api/auth/authenticate");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_FALSE(requests[0].hasHeader("Authorization"));
  EXPECT_FALSE(requests[0].hasHeader("X-Organization"));
  EXPECT_EQ(nlohmann::json::parse(requests[0].body),
            (nlohmann::json{{"email", "ani@contoh.id"}, {"password", "rahasia \"1\""}}));
}

// Which text appears depends on the access token: missing or empty, it reads as no token at all,
// even if a refresh token is there. With an access token but no usable refresh token, the answer
// counts as invalid. For the 422 the first field error wins over the general message.
TEST_F(Login, FailuresLeaveTheSessionSignedOut) {
  const struct {
    int status;
    const char* body;
    const char* text;
  } cases[] = {
      {200, R"({"payload":{"data":{"id":7}}})", "server tidak mengembalikan token"},
      {200, R"({"payload":{"data":{"tokens":{"access_token":"","refresh_token":"R"}}}})",
       "server tidak mengembalikan token"},
      {200, R"({"payload":{"data":{"tokens":{"refresh_token":"R"}}}})",
       "server tidak mengembalikan token"},
      {200, R"({"code":"ok"})", "server tidak mengembalikan token"},
      {200, R"({"payload":{"data":{"tokens":{"access_token":"A1"}}}})",
       "respons server tidak valid (HTTP 200)"},
      {200, R"({"payload":{"data":{"tokens":{"access_token":"A1","refresh_token":""}}}})",
       "respons server tidak valid (HTTP 200)"},
      {401, R"({"code":"unauthorized","message":"Email atau kata sandi salah"})",
       "Email atau kata sandi salah"},
      {422, R"({"message":"Data tidak valid","errors":{"email":["Email wajib diisi"]}})",
       "Email wajib diisi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    answerWith(c.status, c.body);
    // The peer keeps its requests across the cases, so each case compares with the count before
    // it.
    const size_t before = peer.requests().size();
    EXPECT_EQ(testing::errorText([&] { client.login("ani@contoh.id", "salah"); }), c.text);
    EXPECT_EQ(peer.requests().size(), before + 1);  // a refused sign-in is not retried
    EXPECT_EQ(client.tokens().access, "");
    EXPECT_EQ(client.refreshToken(), "");
  }
  EXPECT_TRUE(log.seen().empty());
}

}  // namespace
}  // namespace pelaso::service
