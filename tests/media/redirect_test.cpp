// Redirects of media fetches: followed to the service's own origin with the session's headers,
// outside it only to vetted https hosts without them; never from https down to http, never into
// this PC or its network.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "service/curl_request.h"
#include "service/media/streaming_http.h"
#include "service/media_proxy.h"
#include "tests/media/support/nginx_peer.h"
#include "tests/media/support/recording_writer.h"
#include "tests/service/client_test_support.h"
#include "tests/support/http_peer.h"
#include "tests/support/temp_dir.h"

namespace pelaso::service {
namespace {

// Each request asks for the first four bytes. A server that honours ranges answers 206 with four
// bytes; the plain peers here ignore the header and send their whole body with 200.
platform::WebRequest pageGet(std::string target) {
  return {.method = "GET", .target = std::move(target), .headers = {{"Range", "bytes=0-3"}}};
}

// A signed-in client with an organisation chosen, and its media proxy.
struct Session {
  // The client is declared before the proxy, so it exists when the proxy is built on it. The token
  // and organisation set here are the values that the redirect tests look for in the forwarded
  // headers.
  Session(const std::string& base, const MediaProxyOptions& options = {}) : proxy(client, options) {
    client.setBase(base);
    client.setTokensQuietly("acc-1", "ref-1");
    client.setOrg("org-1");
  }
  Client client{testing::kTestTimeout};
  MediaProxy proxy;
};

TEST(MediaProxyRedirects, NeverLeaveHttpsForHttp) {
  if (!test::nginxInstalled()) GTEST_SKIP() << "nginx missing: run scripts/setup.sh";
  const std::filesystem::path fixtures = PELASO_MEDIA_FIXTURES;
  // Redirects "moved" with a relative Location, which stays on http, and answers any other path
  // with the plain file. It is also the target of the https server's redirect to http.
  test::HttpPeer plain([](const test::RecordedRequest& r) {
    test::PeerReply reply;
    if (r.path() == "/api/wa/media/moved") {
      reply.status = 302;
      reply.headers = {{"Location", "/api/wa/media/file"}};
    } else {
      reply.body = "plain bytes";
      reply.contentType = "image/jpeg";
    }
    return reply;
  });
  pelaso::test::TempDir certs;
  test::makeLoopbackCertificate(certs.path());
  // $host and $server_port are filled in by nginx for each request, so "to-https" leads back to
  // this same server without the test naming its port.
  test::NginxPeer secure({.mediaDir = fixtures,
                          .proxyTo = {},
                          .tlsCert = certs.path() / "cert.pem",
                          .tlsKey = certs.path() / "key.pem",
                          .extra = "    location = /api/wa/media/to-http { return 302 " +
                                   plain.baseUrl() +
                                   "/api/wa/media/file; }\n"
                                   "    location = /api/wa/media/to-https { return 302 "
                                   "https://$host:$server_port/api/wa/media/foto-toko.jpg; }\n"});
  std::ifstream in(fixtures / "foto-toko.jpg", std::ios::binary);
  const std::string photo{std::istreambuf_iterator<char>(in), {}};

  // The peer's certificate doubles as the CA file, so the proxy accepts this https server and a
  // 502 can't be blamed on a failed handshake.
  const MediaProxyOptions options{.caFile = (certs.path() / "cert.pem").string(),
                                  .redirectHosts = {}};
  // The base decides where a fetch starts. The https case gives 206 and four bytes of the photo
  // because nginx honours the range.
  const struct {
    const char* name;
    std::string base;
    const char* path;
    int status;
    std::string body;
  } cases[] = {
      {"http to http", plain.baseUrl(), "/api/wa/media/moved", 200, "plain bytes"},
      {"https to https", secure.baseUrl(), "/api/wa/media/to-https", 206, photo.substr(0, 4)},
      {"https to http", secure.baseUrl(), "/api/wa/media/to-http", 502,
       "pengalihan ke " + plain.baseUrl() + " tidak diizinkan"},
  };
  for (const auto& c : cases) {
    // The first case has already fetched this path over http, so the count is taken before each
    // request and compared with itself, not with zero.
    const std::size_t plainFiles = plain.requestsTo("/api/wa/media/file").size();
    Session s(c.base, options);
    test::RecordingWriter out;
    s.proxy.serve(pageGet(c.path), out);
    EXPECT_EQ(out.status, c.status) << c.name;
    // Compared inside EXPECT_TRUE so that a failure prints at most 200 bytes, not two whole binary
    // bodies.
    EXPECT_TRUE(out.body == c.body) << c.name << ": " << out.body.substr(0, 200);
    if (c.status == 502) {
      EXPECT_EQ(plain.requestsTo("/api/wa/media/file").size(), plainFiles)
          << c.name << ": sent over http";
    }
  }
}

// A hostile service answers media paths with redirects into this PC: only its own origin is
// followed; another port, another name for the same server, or https to a loopback address is
// refused, and the other server hears nothing (no blind requests carrying the organisation).
TEST(MediaProxyRedirects, FollowOnlyTheServicesOwnOrigin) {
  test::HttpPeer other([](const test::RecordedRequest&) {
    test::PeerReply reply;
    reply.body = "other bytes";
    return reply;
  });
  // The handler refers to this string and to the service itself, whose port is known only once it
  // has been constructed. Both are read when a request arrives, by which time they are set.
  std::string serviceBase;  // set before the first request
  test::HttpPeer service([&](const test::RecordedRequest& r) {
    test::PeerReply reply;
    const auto moved = [&reply](std::string to) {
      reply.status = 302;
      reply.headers = {{"Location", std::move(to)}};
    };
    const std::string path = r.path();
    if (path == "/api/wa/media/relative") {
      moved("/api/wa/media/file.jpg");
    } else if (path == "/api/wa/media/absolute") {
      moved(serviceBase + "/api/wa/media/file.jpg");
    } else if (path == "/api/wa/media/other-port") {
      moved(other.baseUrl() + "/api/wa/media/file.jpg");
    } else if (path == "/api/wa/media/other-name") {
      moved("http://localhost:" + std::to_string(service.port()) + "/api/wa/media/file.jpg");
    } else if (path == "/api/wa/media/https-loopback") {
      moved("https://127.0.0.1:" + std::to_string(other.port()) + "/x");
    } else if (path == "/api/wa/media/userinfo") {
      // Same address and port as the service, yet refused: a Location with a user name and
      // password counts as invalid, whatever host follows.
      moved("http://user:pw@127.0.0.1:" + std::to_string(service.port()) +
            "/api/wa/media/file.jpg");
    } else if (path == "/api/wa/media/loop") {
      moved("/api/wa/media/loop");
    } else {
      reply.body = "service bytes";
      reply.contentType = "image/jpeg";
    }
    return reply;
  });
  serviceBase = service.baseUrl();
  Session s(serviceBase);

  // Bodies are compared by their beginning, because the refusal messages go on with a port that
  // changes from run to run.
  const struct {
    const char* path;
    int status;
    const char* body;
  } cases[] = {
      {"/api/wa/media/relative", 200, "service bytes"},
      {"/api/wa/media/absolute", 200, "service bytes"},
      {"/api/wa/media/other-port", 502, "pengalihan ke http://127.0.0.1:"},
      {"/api/wa/media/userinfo", 502, "alamat pengalihan tidak valid"},
      {"/api/wa/media/other-name", 502, "pengalihan ke http://localhost:"},
      {"/api/wa/media/https-loopback", 502, "pengalihan ke https://127.0.0.1:"},
      {"/api/wa/media/loop", 502, "terlalu banyak pengalihan"},
  };
  for (const auto& c : cases) {
    test::RecordingWriter out;
    s.proxy.serve(pageGet(c.path), out);
    EXPECT_EQ(out.status, c.status) << c.path;
    EXPECT_THAT(out.body, ::testing::StartsWith(c.body)) << c.path;
  }
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(other.requests().empty()) << other.requests().front().target;
  // The service's own hops carried the session's headers and the page's range.
  const auto followed = service.requestsTo("/api/wa/media/file.jpg");
  // One hit from "relative" and one from "absolute". The user-info and localhost redirects point
  // at the same file on the same server, so a third entry would mean one of them was followed.
  ASSERT_EQ(followed.size(), 2u);
  for (const auto& r : followed) {
    EXPECT_EQ(r.header("Authorization"), "Bearer acc-1");
    EXPECT_EQ(r.header("X-Organization"), "org-1");
    EXPECT_EQ(r.header("Range"), "bytes=0-3");
  }
  // The first request plus kMaxRedirects followed hops; the redirect after those is refused with
  // the 502 above.
  EXPECT_EQ(service.requestsTo("/api/wa/media/loop").size(), 1u + MediaProxy::kMaxRedirects);
}

// Outside the service, a redirect may lead only to https whose host's every usable address was
// vetted (here a name pinned to a loopback peer, loopback permitted as in test builds), and the
// session's headers stay behind: only the page's range goes there.
TEST(MediaProxyRedirects, OutsideTheServiceGoOnlyToVettedHttpsWithoutTheSessionsHeaders) {
  if (!test::nginxInstalled()) GTEST_SKIP() << "nginx missing: run scripts/setup.sh";
  pelaso::test::TempDir certs;
  test::makeLoopbackCertificate(certs.path());
  test::NginxPeer cdn({.mediaDir = PELASO_MEDIA_FIXTURES,
                       .proxyTo = {},
                       .tlsCert = certs.path() / "cert.pem",
                       .tlsKey = certs.path() / "key.pem",
                       .extra = "    location = /echo { max_ranges 0; default_type text/plain; "
                                "return 200 \"auth=[$http_authorization] "
                                "org=[$http_x_organization] client=[$http_x_client_type] "
                                "range=[$http_range]\"; }\n"});
  const std::string port = cdn.baseUrl().substr(cdn.baseUrl().rfind(':') + 1);
  test::HttpPeer service([&](const test::RecordedRequest& r) {
    test::PeerReply reply;
    reply.status = 302;
    const std::string name = r.path().substr(r.path().rfind('/') + 1);
    reply.headers = {{"Location", "https://" + name + ":" + port + "/echo"}};
    return reply;
  });
  std::mutex mu;
  std::vector<std::string> looked;
  MediaProxyOptions options{.caFile = (certs.path() / "cert.pem").string(), .redirectHosts = {}};
  // Needed because the https peer listens on loopback. It opens nothing else: the private
  // addresses below are still refused.
  options.redirectHosts.permitLoopback = true;
  // Stands in for DNS and notes each name asked for, under a lock in case the proxy resolves on
  // another thread. A name not listed gives an empty list rather than no value, which is the
  // "tidak ada alamat" case.
  options.redirectHosts.resolve = [&](const std::string& host, const std::string&) {
    std::lock_guard lock(mu);
    looked.push_back(host);
    std::vector<net::ResolvedAddress> answer;
    if (host == "cdn.localhost") answer = {{"127.0.0.1", 0}};
    if (host == "lan.localhost") answer = {{"192.168.1.10", 0}, {"10.0.0.1", 0}};
    if (host == "doc.localhost") answer = {{"192.0.2.1", 0}, {"2001:db8::1", 0}};
    if (host == "wrapped.localhost") answer = {{"2002:c0a8:101::1", 0}};
    return std::optional(answer);
  };
  Session s(service.baseUrl(), options);

  // A refusal lists the addresses that were turned down, in the resolver's order. The one accepted
  // case shows the page's range arriving while the three session headers stay empty.
  const struct {
    const char* name;
    int status;
    std::string body;
  } cases[] = {
      {"cdn.localhost", 200, "auth=[] org=[] client=[] range=[bytes=0-3]"},
      {"lan.localhost", 502,
       "pengalihan ke https://lan.localhost:" + port + " tidak diizinkan (192.168.1.10, 10.0.0.1)"},
      {"doc.localhost", 502,
       "pengalihan ke https://doc.localhost:" + port + " tidak diizinkan (192.0.2.1, 2001:db8::1)"},
      {"wrapped.localhost", 502,
       "pengalihan ke https://wrapped.localhost:" + port + " tidak diizinkan (2002:c0a8:101::1)"},
      {"nowhere.localhost", 502,
       "pengalihan ke https://nowhere.localhost:" + port + " tidak diizinkan (tidak ada alamat)"},
  };
  for (const auto& c : cases) {
    test::RecordingWriter out;
    s.proxy.serve(pageGet(std::string("/api/wa/media/") + c.name), out);
    EXPECT_EQ(out.status, c.status) << c.name;
    EXPECT_EQ(out.body, c.body) << c.name;
  }
  std::lock_guard lock(mu);
  // Exactly one lookup per redirect, in the order of the cases. A second lookup for the same fetch
  // could return a different address from the one that was vetted.
  EXPECT_EQ(looked, (std::vector<std::string>{"cdn.localhost", "lan.localhost", "doc.localhost",
                                              "wrapped.localhost", "nowhere.localhost"}));
}

}  // namespace
}  // namespace pelaso::service
