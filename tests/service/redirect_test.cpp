// API calls, the refresh, sign-in and uploads never follow a redirect: a 307 or 308 would send
// the password, the refresh token or a file on to wherever the answer points.
#include <gtest/gtest.h>

#include <functional>

#include "service/call_bridge.h"
#include "service/client.h"
#include "tests/service/client_test_support.h"

namespace pelaso::service {
namespace {

using testing::errorText;

class NoRedirects : public ::testing::TestWithParam<int> {
 protected:
  // Where the redirects point: another port on loopback, another host to curl.
  test::HttpPeer elsewhere{[](const test::RecordedRequest&) {
    return test::jsonReply(200, testing::tokensEnvelope("acc-stolen", "ref-stolen"));
  }};
  test::HttpPeer service{[this](const test::RecordedRequest& request) {
    if (request.path() == "/api/wa/chats") {
      return test::jsonReply(401, testing::messageEnvelope("Unauthenticated."));
    }
    test::PeerReply moved = test::jsonReply(GetParam(), "");
    moved.headers = {{"Location", elsewhere.baseUrl() + request.target}};
    return moved;
  }};
  Client client{testing::kTestTimeout};
  testing::TempFile upload{"redirected.bin", "isi berkas rahasia"};

  void SetUp() override { client.setBase(service.baseUrl()); }
};

TEST_P(NoRedirects, NothingReachesTheOtherHost) {
  const std::string invalid =
      "respons server tidak valid (HTTP " + std::to_string(GetParam()) + ")";
  const std::pair<const char*, std::function<void()>> exchanges[] = {
      {"sign-in", [&] { client.login("ani@contoh.id", "kata-sandi"); }},
      {"call with a body",
       [&] { callPath(client, "POST", "/api/org/contacts", {}, R"({"name":"Ani"})"); }},
      {"upload",
       [&] {
         callForm(client, "POST", "/api/org/ai/documents", {}, {{"file", upload.path().string()}});
       }},
  };
  for (const auto& [name, exchange] : exchanges) {
    SCOPED_TRACE(name);
    EXPECT_EQ(errorText(exchange), invalid);
  }

  // The refresh: the refresh token must not travel either, and the session stays.
  client.setTokensQuietly("acc-old", "ref-old");
  EXPECT_EQ(errorText([&] { client.callEnv("GET", "/api/wa/chats", {}); }),
            "tidak bisa terhubung ke server: HTTP " + std::to_string(GetParam()));
  EXPECT_EQ(client.refreshToken(), "ref-old");

  EXPECT_EQ(service.requestsTo("/api/auth/refresh").size(), 1u);
  EXPECT_TRUE(elsewhere.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Status, NoRedirects, ::testing::Values(307, 308));

}  // namespace
}  // namespace pelaso::service
