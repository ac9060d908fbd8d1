// The media proxy as the shell's fallback handler, against a scripted service: what passes in
// each direction, the answers it makes itself, the one refresh, and that bodies stream.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "service/media_proxy.h"
#include "tests/media/support/recording_writer.h"
#include "tests/service/client_test_support.h"
#include "tests/support/closed_port.h"
#include "tests/support/http_peer.h"

namespace pelaso::service {
namespace {

using test::HttpPeer;
using test::PeerReply;
using test::RecordedRequest;
using test::RecordingWriter;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::tokensEnvelope;

// Calls MediaProxy::serve directly and looks at both ends: RecordingWriter holds what the page
// would get, HttpPeer what the service was asked. A test scripts the peer with a lambda, builds a
// Session whose tokens and organisation are known, serves a request and compares. The streaming
// tests also hook into the writer and the peer, so that one side can wait for the other or stop
// early.
constexpr const char* kMediaPath = "/api/wa/media/foto.jpg";

// Sets a JPEG content type by default; tests that need another type, or none, change the reply
// afterwards.
PeerReply fileReply(int status, std::string body, test::HeaderList headers = {}) {
  PeerReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.contentType = "image/jpeg";
  reply.headers = std::move(headers);
  return reply;
}

platform::WebRequest pageGet(std::string target, platform::Headers headers = {}) {
  return {.method = "GET", .target = std::move(target), .headers = std::move(headers)};
}

// A signed-in client of the peer, with an organisation chosen.
struct Session {
  explicit Session(const HttpPeer& peer) {
    client.setBase(peer.baseUrl());
    // The peers below recognise these values: "Bearer acc-1" is what the service should see first,
    // and the refresh tests replace it with acc-2.
    client.setTokensQuietly("acc-1", "ref-1");
    client.setOrg("org-1");
  }
  // Declared before proxy, which is built from it.
  Client client{testing::kTestTimeout};
  MediaProxy proxy{client};
};

TEST(MediaProxy, PassesOnlyTheFiveHeadersAndOnlyRangeOfThePage) {
  HttpPeer peer([](const RecordedRequest&) {
    // The last four of these headers must not reach the page. Cookies, caching rules, internal
    // names and cross-origin permission stay behind.
    return fileReply(206, "abc",
                     {{"Content-Range", "bytes 1-3/10"},
                      {"Accept-Ranges", "bytes"},
                      {"Content-Disposition", "inline; filename=\"foto.jpg\""},
                      {"Set-Cookie", "session=secret"},
                      {"Cache-Control", "private"},
                      {"X-Internal-Node", "media-7"},
                      {"Access-Control-Allow-Origin", "*"}});
  });
  Session s(peer);
  RecordingWriter out;
  // The page's Authorization and X-Organization differ from the session's values, so a proxy that
  // forwarded them would be caught below.
  s.proxy.serve(
      pageGet(std::string(kMediaPath) + "?w=1", {{"Range", "bytes=1-3"},
                                                 {"Cookie", "page=1"},
                                                 {"Authorization", "Bearer from-the-page"},
                                                 {"X-Organization", "other-org"},
                                                 {"Origin", "pelaso://app"},
                                                 {"Accept", "image/*"},
                                                 {"Referer", "pelaso://app/index.html"}}),
      out);

  EXPECT_EQ(out.status, 206);
  EXPECT_EQ(out.body, "abc");
  // The order is checked as well: five headers from the service, then the two the proxy adds
  // itself.
  EXPECT_THAT(out.headerNames(), ElementsAre("Content-Type", "Content-Length", "Content-Range",
                                             "Accept-Ranges", "Content-Disposition",
                                             "X-Content-Type-Options", "Content-Security-Policy"));
  EXPECT_EQ(out.header("Content-Range"), "bytes 1-3/10");

  ASSERT_EQ(peer.requests().size(), 1u);
  const RecordedRequest sent = peer.requests().front();
  EXPECT_EQ(sent.target, std::string(kMediaPath) + "?w=1");
  // These values come from the client's session, not from the page's headers of the same names.
  EXPECT_THAT(testing::serviceHeaders(sent),
              ElementsAre(std::pair<std::string, std::string>("X-Client-Type", "mobile"),
                          std::pair<std::string, std::string>("Authorization", "Bearer acc-1"),
                          std::pair<std::string, std::string>("X-Organization", "org-1")));
  EXPECT_EQ(sent.header("Range"), "bytes=1-3");
  // Authorization and X-Organization are not in this list because the service does get headers
  // with those names, filled in by the client.
  for (const char* kept : {"Cookie", "Origin", "Referer", "Accept"}) {
    EXPECT_FALSE(sent.hasHeader(kept)) << kept << " reached the service";
  }
}

TEST(MediaProxy, LeavesOutHeadersThatAreAbsentOrEmpty) {
  HttpPeer peer([](const RecordedRequest&) {
    // One header is sent with an empty value and the content type is cleared. Neither may reach
    // the page as an empty header.
    PeerReply reply = fileReply(200, "x", {{"Content-Disposition", ""}});
    reply.contentType.clear();
    return reply;
  });
  Session s(peer);
  RecordingWriter out;
  s.proxy.serve(pageGet(kMediaPath), out);
  EXPECT_THAT(out.headerNames(),
              ElementsAre("Content-Length", "X-Content-Type-Options", "Content-Security-Policy"));
}

// A service file that claims to be a web page, and the answers the proxy makes itself: none may
// be sniffed as another type, and none, opened as a document, may run script or load anything.
TEST(MediaProxy, EveryAnswerIsSandboxed) {
  HttpPeer peer([](const RecordedRequest&) {
    PeerReply reply = fileReply(200, "<script>window.webkit.messageHandlers.pelaso</script>");
    reply.contentType = "text/html";
    return reply;
  });
  test::ClosedPort closed;
  Session s(peer);
  // A second client pointed at a closed port makes the proxy produce its own 502 answer.
  Client unreachable(testing::kTestTimeout);
  unreachable.setBase(closed.baseUrl());
  MediaProxy failing(unreachable);
  // Holding the proxy by reference lets one table mix the working proxy with the failing one.
  const struct {
    const char* name;
    MediaProxy& proxy;
    const char* target;
    int status;
  } cases[] = {
      {"service file", s.proxy, kMediaPath, 200},
      {"not a file path", s.proxy, "/index2.html", 404},
      {"service unreachable", failing, kMediaPath, 502},
  };
  for (const auto& c : cases) {
    RecordingWriter out;
    c.proxy.serve(pageGet(c.target), out);
    EXPECT_EQ(out.status, c.status) << c.name;
    EXPECT_EQ(out.header("X-Content-Type-Options"), "nosniff") << c.name;
    const std::string policy = out.header("Content-Security-Policy");
    // A sandbox directive with no allowances blocks scripts in a document. The checks below make
    // sure that no later part of the policy permits them again.
    EXPECT_THAT(policy, ::testing::StartsWith("sandbox;")) << c.name;
    EXPECT_THAT(policy, HasSubstr("default-src 'none'")) << c.name;
    EXPECT_THAT(policy, ::testing::Not(HasSubstr("allow-scripts"))) << c.name;
    EXPECT_THAT(policy, ::testing::Not(HasSubstr("script-src"))) << c.name;
  }
}

TEST(MediaProxy, PassesTheQueryDecodedAndSortedAsTheClientEncodesIt) {
  HttpPeer peer([](const RecordedRequest&) { return fileReply(200, "x"); });
  Session s(peer);
  RecordingWriter out;
  // The keys are sorted to a, name, z, while the two values of "a" keep their order, 2 before 1.
  // "a+b%21" decodes to "a b!" and is encoded back to the same text.
  s.proxy.serve(pageGet("/api/org/broadcasts/7/media?z=1&name=a+b%21&a=2&a=1"), out);
  ASSERT_EQ(peer.requests().size(), 1u);
  EXPECT_EQ(peer.requests().front().target, "/api/org/broadcasts/7/media?a=2&a=1&name=a+b%21&z=1");
}

// Everything but a GET of a file path is answered by the proxy itself, and the service never
// hears of it.
TEST(MediaProxy, AnswersNotFoundWithoutAskingTheService) {
  HttpPeer peer([](const RecordedRequest&) { return fileReply(200, "file"); });
  Session s(peer);
  // Besides wrong methods and paths outside /api/, the list covers the auth paths, also with a
  // query or an encoded slash. It also has ".." segments, plain and encoded, an invalid escape
  // (%zz), and near misses such as "/api" and "/apix".
  const std::vector<platform::WebRequest> refused = {
      {.method = "HEAD", .target = kMediaPath},
      {.method = "POST", .target = kMediaPath},
      pageGet("/assets/missing.js"),
      pageGet("/favicon.ico"),
      pageGet("/api/auth/refresh"),
      pageGet("/api/auth/ws-token?x=1"),
      pageGet("/api/auth%2Frefresh"),
      pageGet("/api/wa/media/../../auth/refresh"),
      pageGet("/api/wa/media/%2e%2e/x"),
      pageGet("/api/wa/media/%zz"),
      pageGet("/api"),
      pageGet("/apix/wa/media/a.jpg"),
  };
  for (const auto& request : refused) {
    RecordingWriter out;
    s.proxy.serve(request, out);
    EXPECT_EQ(out.status, 404) << request.method << " " << request.target;
    EXPECT_EQ(out.body, "404 page not found") << request.target;
  }
  // Checked once after the loop, so a single forwarded request from the list is enough to fail it.
  EXPECT_TRUE(peer.requests().empty());
}

TEST(MediaProxy, AnswersBadGatewayWithTheTransportText) {
  test::ClosedPort closed;
  Client client(testing::kTestTimeout);
  client.setBase(closed.baseUrl());
  client.setTokensQuietly("acc-1", "ref-1");
  MediaProxy proxy(client);
  RecordingWriter out;
  proxy.serve(pageGet(kMediaPath), out);
  EXPECT_EQ(out.status, 502);
  // The address appears because the body is the raw transport error. The next check makes sure
  // that the client's Indonesian wording for a failed connection is not used instead.
  EXPECT_THAT(out.body, HasSubstr("127.0.0.1"));
  EXPECT_THAT(out.body, ::testing::Not(HasSubstr("tidak bisa terhubung")));
}

// One path through a 401. mediaRefusesNewToken makes the service reject the refreshed token too,
// refreshStatus is the answer of the refresh endpoint, and the page fields say what must come out
// at the end.
struct RefreshCase {
  const char* name;
  bool mediaRefusesNewToken;
  int refreshStatus;
  int pageStatus;
  const char* pageBody;
};

class MediaRefresh : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(MediaRefresh, RefreshesOnceOnUnauthorised) {
  const RefreshCase& c = GetParam();
  HttpPeer peer([&c](const RecordedRequest& r) {
    if (r.path() == "/api/auth/refresh") {
      return c.refreshStatus == 200 ? test::jsonReply(200, tokensEnvelope("acc-2", "ref-2"))
                                    : test::jsonReply(c.refreshStatus, "{\"message\":\"no\"}");
    }
    // acc-1 is refused in all cases, so the first media request always gets a 401. Whether the
    // retry with acc-2 succeeds depends on the case.
    const bool refused = r.header("Authorization") == "Bearer acc-1" || c.mediaRefusesNewToken;
    return refused ? test::jsonReply(401, "{\"message\":\"Unauthenticated.\"}")
                   : fileReply(200, "fresh bytes");
  });
  Session s(peer);
  RecordingWriter out;
  s.proxy.serve(pageGet(kMediaPath), out);

  EXPECT_EQ(out.status, c.pageStatus);
  EXPECT_THAT(out.body, HasSubstr(c.pageBody));
  // Exactly one refresh, even when the new token is refused as well: that second 401 goes to the
  // page instead of starting another round.
  EXPECT_EQ(peer.requestsTo("/api/auth/refresh").size(), 1u);
  const auto media = peer.requestsTo(kMediaPath);
  // The file is asked for again only after a successful refresh. With a rejected refresh there is
  // just the first request.
  ASSERT_EQ(media.size(), c.refreshStatus == 200 ? 2u : 1u);
  if (media.size() == 2) {
    EXPECT_EQ(media[1].header("Authorization"), "Bearer acc-2");
  }
}

// "repeated" goes 401, refresh, 200. "refusedTwice" goes 401, refresh, 401, and the page sees the
// service's own message. "refreshRejected" ends as a 502 with the session-ended text, not as the
// service's 401.
INSTANTIATE_TEST_SUITE_P(
    Cases, MediaRefresh,
    ::testing::Values(RefreshCase{"repeated", false, 200, 200, "fresh bytes"},
                      RefreshCase{"refusedTwice", true, 200, 401, "Unauthenticated."},
                      RefreshCase{"refreshRejected", false, 401, 502, kSessionEndedText}),
    [](const auto& info) { return std::string(info.param.name); });

// The first part reaches the page while the service still holds the rest back: nothing waits
// for the whole body.
TEST(MediaProxy, StreamsTheBodyAsItArrives) {
  std::promise<void> firstSeen;
  // Shared, so that the peer's callback can hold its own copy of the future.
  auto firstSeenFuture = firstSeen.get_future().share();
  // Atomic because the peer sets it while the test's thread is inside serve().
  std::atomic<bool> heldBack{false};
  const std::string head = "first part;", tail(2 << 20, 'x');
  HttpPeer peer([&](const RecordedRequest&) {
    PeerReply reply = fileReply(200, {});
    reply.parts = {head, tail};
    // The peer waits here until the page has had its first bytes. A proxy that collects the whole
    // body would run into the time limit and leave heldBack false.
    reply.beforePart = [&, firstSeenFuture](std::size_t) {
      // A guard against a hang only: a proxy that buffers never lets this become ready.
      heldBack = firstSeenFuture.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    };
    return reply;
  });
  Session s(peer);
  RecordingWriter out;
  bool told = false;
  out.onWrite = [&](const std::string& body) {
    // The promise may be fulfilled just once, and a second set_value would throw. The flag guards
    // against that, as the large tail can arrive in many writes.
    if (!told && body.size() >= head.size()) {
      told = true;
      firstSeen.set_value();
    }
    return true;
  };
  s.proxy.serve(pageGet(kMediaPath), out);
  EXPECT_TRUE(heldBack) << "the page got nothing before the service sent the whole body";
  // 11 bytes of head and 2,097,152 of tail make 2,097,163. Content-Length must give that total
  // although the body comes in parts.
  EXPECT_EQ(out.body.size(), head.size() + tail.size());
  EXPECT_EQ(out.header("Content-Length"), std::to_string(head.size() + tail.size()));
}

TEST(MediaProxy, StopsReadingOnceThePageStopped) {
  HttpPeer peer([](const RecordedRequest&) {
    PeerReply reply = fileReply(200, {});
    reply.parts = {std::string(1 << 20, 'a'), std::string(8 << 20, 'b')};
    return reply;
  });
  Session s(peer);
  RecordingWriter out;
  // Returning false tells the proxy that the page no longer wants the body.
  out.onWrite = [](const std::string&) { return false; };
  s.proxy.serve(pageGet(kMediaPath), out);
  // The service has 9 MiB to send, far more than a single write would be expected to carry, so a
  // proxy that ignored the refusal would write again.
  EXPECT_EQ(out.writes, 1) << "written on after the page went away";
}

}  // namespace
}  // namespace pelaso::service
