// What the page gets back: payload.data passed through as it came, null without it, and the
// service's error texts.
#include <gtest/gtest.h>

#include <set>

#include "tests/inbox/inbox_bridge.h"
#include "tests/inbox/method_cases.h"
#include "tests/support/closed_port.h"
#include "tests/support/http_peer.h"

namespace pelaso::test {
namespace {

// The first (plain) case of each method.
std::vector<MethodCase> onePerMethod() {
  std::vector<MethodCase> picked;
  std::set<std::string> seen;
  for (const auto& c : methodCases()) {
    // insert().second is true only the first time a method appears, so the list's order decides
    // which case is picked: the plain one, which methodCases() puts first.
    if (seen.insert(c.method).second) picked.push_back(c);
  }
  return picked;
}

// A peer that answers every request with the same reply.
class Results : public ::testing::Test {
 protected:
  void answer(int status, std::string body, std::string contentType = "application/json") {
    // The handler runs after answer() has returned, so it captures status, body and contentType by
    // copy; references would dangle.
    peer_ = std::make_unique<HttpPeer>([=](const RecordedRequest&) {
      PeerReply reply = jsonReply(status, body);
      reply.contentType = contentType;
      return reply;
    });
    // Built after the peer, whose address it needs. Until answer() has run, page_ is null and
    // call() must not be used.
    page_ = std::make_unique<InboxBridge>(peer_->baseUrl());
  }
  platform::CallResult call(const MethodCase& c) const { return page_->call(c.method, c.args); }

 private:
  // Declared before page_ and so destroyed after it: the client is gone before its server.
  std::unique_ptr<HttpPeer> peer_;
  std::unique_ptr<InboxBridge> page_;
};

TEST_F(Results, DataPassesThroughByteForByte) {
  // Chosen so that parsing and writing again would show: 1.50 would become 1.5, the large integer
  // would lose digits as a double, and nlohmann::json would sort "big" before "n".
  const std::string data = R"({"n":1.50,"big":12345678901234567890,"teks":"Halo 😊","l":[]})";
  answer(200, R"({"code":"OK","message":"","payload":{"data":)" + data + "}}");
  for (const auto& c : onePerMethod()) {
    const auto result = call(c);
    ASSERT_TRUE(result.ok) << c.method << ": " << result.value;
    EXPECT_EQ(result.value, c.returnsData ? data : "null") << c.method;
  }
}

TEST_F(Results, NullWithoutPayloadOrData) {
  // Three ways to have no data: no payload at all, a payload without the key, and an explicit
  // null. The page cannot tell them apart.
  for (const char* body : {R"({"code":"OK","message":"Berhasil"})",
                           R"({"code":"OK","message":"","payload":{"meta":{"total":0}}})",
                           R"({"code":"OK","message":"","payload":{"data":null}})"}) {
    answer(200, body);
    for (const auto& c : onePerMethod()) {
      const auto result = call(c);
      ASSERT_TRUE(result.ok) << c.method << ": " << result.value;
      EXPECT_EQ(result.value, "null") << c.method << " " << body;
    }
  }
}

TEST_F(Results, FailuresCarryTheServiceText) {
  struct Case {
    int status;
    const char* body;
    const char* contentType;
    const char* error;
  };
  // The rows show the order of choice: a field's error text wins over the message, then the
  // message, then a text with the HTTP status when the message is empty. A body that is not JSON
  // gets a text of its own.
  const Case cases[] = {
      {422,
       R"({"code":"VALIDATION_ERROR","message":"Data yang diberikan tidak valid.","errors":{"labels":["Label harus berupa daftar teks."]}})",
       "application/json", "Label harus berupa daftar teks."},
      {403,
       R"({"code":"FORBIDDEN","message":"Anda tidak memiliki izin untuk melakukan tindakan ini"})",
       "application/json", "Anda tidak memiliki izin untuk melakukan tindakan ini"},
      {404, R"({"code":"NOT_FOUND","message":""})", "application/json",
       "permintaan gagal (HTTP 404)"},
      {502, "<html>Bad Gateway</html>", "text/html", "respons server tidak valid (HTTP 502)"},
  };
  for (const auto& e : cases) {
    answer(e.status, e.body, e.contentType);
    for (const auto& c : onePerMethod()) {
      const auto result = call(c);
      EXPECT_FALSE(result.ok) << c.method;
      EXPECT_EQ(result.value, e.error) << c.method;
    }
  }
}

TEST(ResultsWithoutService, ConnectionFailureIsReported) {
  ClosedPort closed;
  InboxBridge page(closed.baseUrl());
  // Labels takes no arguments, hence the empty array. Below, only the start of the error is
  // compared, which leaves the cause after the colon open.
  const auto result = page.call("Labels", nlohmann::json::array());
  EXPECT_FALSE(result.ok);
  // Refused before the request left: tagged for the page, which may send it again later.
  EXPECT_TRUE(result.value.starts_with("unsent|tidak bisa terhubung ke server: ")) << result.value;
}

}  // namespace
}  // namespace pelaso::test
