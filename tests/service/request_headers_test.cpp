/*
 * Checks which headers the client puts on a request, and in what order, by sending calls to a peer
 * that accepts everything and reading back what it recorded. Tokens, organisation and body are
 * varied to show which header depends on which, and a list of paths shows where the organisation
 * is left off. A last test covers multipart bodies, whose parts and Content-Type are ordered
 * differently from what the caller and the JSON case would suggest.
 */
#include <gtest/gtest.h>

#include "service/client.h"
#include "tests/service/client_test_support.h"

namespace pelaso::service {
namespace {

using test::HeaderList;

class RequestHeaders : public ::testing::Test {
 protected:
  test::HttpPeer peer{[](const test::RecordedRequest&) {
    return test::jsonReply(200, testing::dataEnvelope("{}"));
  }};
  Client client{testing::kTestTimeout};

  void SetUp() override { client.setBase(peer.baseUrl()); }

  // For tests that send a single request. EXPECT_EQ does not stop the test, so an empty record
  // gives a blank request instead of calling front() on an empty vector.
  test::RecordedRequest only() {
    const auto requests = peer.requests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? test::RecordedRequest{} : requests.front();
  }
};

// An empty access or org stands for signed out or no organisation.
struct HeaderCase {
  const char* name;
  const char* access;
  const char* org;
  const char* method;
  bool jsonBody;
  HeaderList expected;
};

// The lists are compared whole, so a header that is missing, extra or out of order fails the case.
// Content-Type follows the body and not the method: a POST without a body has none.
TEST_F(RequestHeaders, AreSentInOrderOnlyWhenTheyApply) {
  const HeaderList base = {{"Accept", "application/json"}, {"X-Client-Type", "mobile"}};
  const HeaderCase cases[] = {
      {"signed out, no organisation", "", "", "GET", false, base},
      {"token and organisation",
       "acc-1",
       "org-9",
       "GET",
       false,
       {base[0], base[1], {"Authorization", "Bearer acc-1"}, {"X-Organization", "org-9"}}},
      {"json body",
       "acc-1",
       "org-9",
       "POST",
       true,
       {base[0],
        base[1],
        {"Content-Type", "application/json"},
        {"Authorization", "Bearer acc-1"},
        {"X-Organization", "org-9"}}},
      {"json body signed out",
       "",
       "org-9",
       "PATCH",
       true,
       {base[0], base[1], {"Content-Type", "application/json"}, {"X-Organization", "org-9"}}},
      {"post without body has no content type",
       "acc-1",
       "",
       "POST",
       false,
       {base[0], base[1], {"Authorization", "Bearer acc-1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One client serves all cases, so both values are set each time, even to empty, to wipe those
    // of the case before.
    client.setTokens(c.access, "");
    client.setOrg(c.org);
    // Left empty, this function tells callEnv that the request has no body.
    BodyFn body;
    if (c.jsonBody) {
      body = jsonBody({{"text", "halo"}});
    }
    client.callEnv(c.method, "/api/wa/messages", {}, body);

    const auto request = peer.requests().back();
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(testing::serviceHeaders(request), c.expected);
    // serviceHeaders filters this name out, so the comparison above would not notice it.
    EXPECT_FALSE(request.hasHeader("Expect"));
    if (c.jsonBody) {
      EXPECT_EQ(request.body, R"({"text":"halo"})");
    }
  }
}

struct OrgCase {
  const char* path;
  Query query;
  bool sendsOrg;
};

// /api/orgs and /api/me match as whole paths once the query is cut off, so /api/me?fields=id
// counts but /api/me/x and /api/orgsx do not. Under /api/auth/ the paths tried here are left off
// too, while /api/auth without the slash still gets the header.
TEST_F(RequestHeaders, OrganizationIsLeftOffSessionAndListingPaths) {
  const OrgCase cases[] = {
      {"/api/orgs", {}, false},
      {"/api/me", {}, false},
      {"/api/auth/refresh", {}, false},
      {"/api/auth/ws-token", {}, false},
      {"/api/orgs", {{"page", {"1"}}}, false},
      {"/api/me?fields=id", {}, false},
      {"/api/orgsx", {}, true},
      {"/api/orgs/5", {}, true},
      {"/api/me/x", {}, true},
      {"/api/org/x", {}, true},
      {"/api/auth", {}, true},
      {"/api/wa/chats", {{"status", {"open"}}}, true},
  };
  client.setTokens("acc-1", "ref-1");
  client.setOrg("org-9");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    client.callEnv("GET", c.path, c.query);
    const auto request = peer.requests().back();
    EXPECT_EQ(request.hasHeader("X-Organization"), c.sendsOrg);
    if (c.sendsOrg) {
      EXPECT_EQ(request.header("X-Organization"), "org-9");
    }
    EXPECT_EQ(request.header("Authorization"), "Bearer acc-1");
  }
}

TEST_F(RequestHeaders, MultipartCarriesTextPartsFirstAndTheFileByBaseName) {
  const testing::TempFile file("part.txt", "isi berkas");
  client.setTokens("acc-1", "");
  client.setOrg("org-9");
  client.callEnv("POST", "/api/wa/media", {}, [&] {
    Body body;
    body.multipart = true;
    // The file is listed first on purpose, so that the order found in the body below is the
    // client's doing and not the caller's.
    body.parts = {{"file", "", file.path().string(), true},
                  {"chat_jid", "628@s.whatsapp.net", "", false}};
    return body;
  });

  const auto request = only();
  const auto headers = testing::serviceHeaders(request);
  ASSERT_EQ(headers.size(), 5u);
  EXPECT_EQ(headers[0].first, "Accept");
  EXPECT_EQ(headers[1].first, "X-Client-Type");
  EXPECT_EQ(headers[2].first, "Authorization");
  EXPECT_EQ(headers[3].first, "X-Organization");
  // Here Content-Type comes last, after the authorization and organisation headers, whereas a JSON
  // body has it third.
  EXPECT_TRUE(headers[4].second.starts_with("multipart/form-data; boundary="));
  const auto text = request.body.find(R"(name="chat_jid")");
  // The filename must be the bare name; a full path would put the local folder between the quote
  // and the name, and the search would fail.
  const auto filePart =
      request.body.find(R"(name="file"; filename=")" + file.path().filename().string() + "\"");
  ASSERT_NE(text, std::string::npos);
  ASSERT_NE(filePart, std::string::npos);
  EXPECT_LT(text, filePart);
  EXPECT_NE(request.body.find("isi berkas"), std::string::npos);
}

}  // namespace
}  // namespace pelaso::service
