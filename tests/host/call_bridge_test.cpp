// The generic call bridge against the simulator's echo area.
#include "service/call_bridge.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

namespace pelaso::service {
namespace {

using nlohmann::json;

// A path is judged after its escapes are decoded and "." segments dropped: "/api/%61uth/logout"
// reads as "/api/auth/logout" and is refused, and so is the same path with a capital A.
// "/api/auth" itself passes, but not what lies below it. Two dots are refused even inside a name
// such as "a..b", as are empty segments, blanks, line breaks and broken escapes like "%zz".
TEST(CheckPath, OnlyServicePathsOutsideTheSession) {
  const std::pair<const char*, bool> cases[] = {
      {"/api/org/contacts", true},
      {"/api/auth", true},
      {"/api/", true},
      {"/api/auth/logout", false},
      {"/api/auth/", false},
      {"/api/org/../auth/logout", false},
      {"/api/files/a..b", false},
      {"api/org/contacts", false},
      {"/apix/org", false},
      {"/api", false},
      {"", false},
      {"/other", false},
      {"http://evil.example/api/", false},
      // Judged as the service reads the path; sent as written.
      {"/api/org/./contacts", true},
      {"/api/wa/devices/62811%40s.whatsapp.net", true},
      {"/api/./auth/logout", false},
      {"/api/%61uth/logout", false},
      {"/api/wa/media/%2e%2e/x", false},
      {"/api/%2e%2e/auth/logout", false},
      {"/api//auth/logout", false},
      {"/api/Auth/logout", false},
      {"/api/org/a b", false},
      {"/api/org/a\r\nX-A: b", false},
      {"/api/org/%zz", false},
  };
  for (const auto& [path, allowed] : cases) {
    EXPECT_EQ(pathAllowed(path), allowed) << path;
  }
}

class CallBridgeTest : public ::testing::Test {
 protected:
  // Logging in and choosing an organisation may send requests of their own, so the simulator's log
  // is cleared last and each test counts from zero.
  CallBridgeTest() {
    client.setBase(sim.url());
    client.login("owner@demo.test", "demo-pelaso");
    client.setOrg("org-x");
    sim.control("DELETE", "/requests");
  }
  // Counts requests to the echo path only; a token refresh in between does not add to it.
  int requestCount() { return static_cast<int>(sim.requests("/api/test/echo").size()); }

  test::SimProcess sim;
  Client client{std::chrono::seconds(10)};
  test::TempDir dir;
};

TEST_F(CallBridgeTest, CallSendsUpperCasedMethodNonEmptyQueryAndRawBody) {
  // The method goes out in capitals and the empty q is left out, so of the two parameters only
  // page=2 remains. The body keeps the blank after its colon, which shows it was not parsed and
  // written again.
  auto page = json::parse(
      callPath(client, "patch", "/api/test/echo", {{"page", "2"}, {"q", ""}}, R"({"a": 1})"));
  const auto& got = page["data"];
  EXPECT_EQ(got["method"], "PATCH");
  EXPECT_EQ(got["query"], "page=2");
  EXPECT_EQ(got["body"], R"({"a": 1})");
  EXPECT_EQ(got["content_type"], "application/json");
  EXPECT_EQ(page["meta"]["query"], json({{"page", "2"}}));
}

TEST_F(CallBridgeTest, RawDataPassesThroughUntouched) {
  // Numbers that would change on a round trip through a JSON library.
  sim.control(
      "POST", "/force",
      {{"path", "/api/test/echo"},
       {"status", 200},
       {"content_type", "application/json"},
       {"body",
        R"({"code":"OK","payload":{"data":{"n":1.50,"big":12345678901234567890123},"meta":null}})"}});
  EXPECT_EQ(callPath(client, "GET", "/api/test/echo", {}, ""),
            R"({"data":{"n":1.50,"big":12345678901234567890123},"meta":null})");
}

TEST_F(CallBridgeTest, NoPayloadGivesNullDataAndMeta) {
  // Both keys are present even without a payload, so the page can read them without checking.
  EXPECT_EQ(callPath(client, "GET", "/api/test/empty", {}, ""), R"({"data":null,"meta":null})");
}

TEST_F(CallBridgeTest, RefusedPathsSendNothing) {
  for (const char* path : {"/api/auth/logout", "/api/test/../echo", "api/test/echo"}) {
    try {
      callPath(client, "GET", path, {}, "");
      ADD_FAILURE() << path;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "alamat API tidak diizinkan");
    }
    EXPECT_THROW(callForm(client, "POST", path, {}, {}), Error);
  }
  // Looks at the whole log, not just the echo path, so a refused path sent to any address would
  // show up here.
  EXPECT_EQ(sim.control("GET", "/requests").size(), 0u);
}

TEST_F(CallBridgeTest, OnlyTheServiceMethodsAreSent) {
  // Letter case is ignored: the five accepted names are given in small, capital and mixed letters.
  for (const char* method : {"get", "Post", "PUT", "patch", "delete"}) {
    EXPECT_NO_THROW(callPath(client, method, "/api/test/echo", {}, "")) << method;
  }
  EXPECT_EQ(requestCount(), 5);

  // The name must match as a whole. A trailing blank, a longer word such as PUTX and a real HTTP
  // method outside the five are all refused, and a line break must not carry extra header lines
  // into the request.
  for (const char* method : {"GET /api/auth/logout HTTP/1.1\r\nX-A: b\r\n\r\nGET", "GET\r\n",
                             "GET ", "", "HEAD", "OPTIONS", "TRACE", "CONNECT", "PUTX"}) {
    SCOPED_TRACE(method);
    try {
      callPath(client, method, "/api/test/echo", {}, "");
      ADD_FAILURE() << "sent";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "argumen ke-1 untuk Call tidak valid");
    }
    try {
      callForm(client, method, "/api/test/echo", {{"a", "1"}}, {});
      ADD_FAILURE() << "sent";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "argumen ke-1 untuk CallForm tidak valid");
    }
  }
  // Still the five from the first loop: none of the refused methods went out by either function.
  EXPECT_EQ(requestCount(), 5);
}

// Text parts come before files. An empty text value is sent as a part, unlike an empty query
// parameter, and a file is named without its folder.
TEST_F(CallBridgeTest, FormSendsTextPartsThenFilesByBaseName) {
  auto file = dir.path() / "daftar harga.csv";
  std::ofstream(file) << "nama,harga\nbatik,150000\n";
  auto got =
      json::parse(callForm(client, "post", "/api/test/echo", {{"judul", "Promo"}, {"kosong", ""}},
                           {{"file", file.string()}}))["data"];
  EXPECT_EQ(got["method"], "POST");
  EXPECT_EQ(got["query"], "");
  ASSERT_EQ(got["parts"].size(), 3u);
  EXPECT_EQ(got["parts"][0]["name"], "judul");
  EXPECT_EQ(got["parts"][1], json({{"name", "kosong"}, {"value", ""}}));
  EXPECT_EQ(got["parts"][2]["filename"], "daftar harga.csv");
  EXPECT_EQ(got["parts"][2]["text"], "nama,harga\nbatik,150000\n");

  // Text parts only.
  got = json::parse(callForm(client, "POST", "/api/test/echo", {{"a", "1"}}, {}))["data"];
  ASSERT_EQ(got["parts"].size(), 1u);
}

// The file is opened before any request is made, so the count stays at 0 even though the text part
// was valid.
TEST_F(CallBridgeTest, FormWithAMissingFileFailsWithTheSystemTextAndSendsNothing) {
  const auto missing = (dir.path() / "hilang.pdf").string();
  try {
    callForm(client, "POST", "/api/test/echo", {{"a", "1"}}, {{"file", missing}});
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "open " + missing + ": No such file or directory");
  }
  EXPECT_EQ(requestCount(), 0);
}

TEST_F(CallBridgeTest, FormIsBuiltAgainAfterARefresh) {
  auto file = dir.path() / "a.txt";
  std::ofstream(file) << std::string(100000, 'x');
  // Makes the access token stale, so the first attempt is refused and the client has to refresh
  // and send again.
  sim.control("POST", "/tokens/expire", json::object());
  auto got =
      json::parse(callForm(client, "PUT", "/api/test/echo", {}, {{"f", file.string()}}))["data"];
  // The full size shows that the second attempt read the file from its start instead of going on
  // from where the first had stopped.
  EXPECT_EQ(got["parts"][0]["size"], 100000);
  EXPECT_EQ(requestCount(), 2);  // refused once, then repeated in full
}

}  // namespace
}  // namespace pelaso::service
