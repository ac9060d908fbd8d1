// Redirects of media GETs: followed within http and within https, never from https down to http
// (the session's token would then travel in the clear to wherever the redirect points).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "service/curl_request.h"
#include "service/media/streaming_http.h"
#include "tests/host/temp_dir.h"
#include "tests/media/support/nginx_peer.h"
#include "tests/support/http_peer.h"

namespace pelaso::service {
namespace {

// Collects what StreamingHttp hands over. Both callbacks return true, so the sink never cuts a
// transfer short, and status stays 0 until onHead runs, which is how the refused case shows that
// no response head arrived.
struct BodySink final : StreamSink {
  bool onHead(const StreamHead& head) override {
    status = head.status;
    return true;
  }
  bool onBody(std::string_view bytes) override {
    body.append(bytes);
    return true;
  }
  int status = 0;
  std::string body;
};

TEST(MediaRedirects, NeverLeaveHttpsForHttp) {
  if (!test::nginxInstalled()) GTEST_SKIP() << "nginx missing: run scripts/setup.sh";
  const std::filesystem::path fixtures = PELASO_MEDIA_FIXTURES;
  // /moved gives a relative Location, so following it comes back to this same peer, where any path
  // but /moved gets the plain bytes.
  test::HttpPeer plain([](const test::RecordedRequest& r) {
    test::PeerReply reply;
    if (r.path() == "/moved") {
      reply.status = 302;
      reply.headers = {{"Location", "/file"}};
    } else {
      reply.body = "plain bytes";
      reply.contentType = "image/jpeg";
    }
    return reply;
  });
  pelaso::test::TempDir certs;
  test::makeLoopbackCertificate(certs.path());
  // nginx fills in $host and $server_port per request, so /to-https points back at this server
  // although its port is not known until the constructor picks it. The plain peer is already
  // running, so its address can be written into /to-http directly.
  test::NginxPeer secure({.mediaDir = fixtures,
                          .proxyTo = {},
                          .tlsCert = certs.path() / "cert.pem",
                          .tlsKey = certs.path() / "key.pem",
                          .extra = "    location = /to-http { return 302 " + plain.baseUrl() +
                                   "/file; }\n"
                                   "    location = /to-https { return 302 "
                                   "https://$host:$server_port/api/wa/media/foto-toko.jpg; }\n"});
  std::ifstream in(fixtures / "foto-toko.jpg", std::ios::binary);
  const std::string photo{std::istreambuf_iterator<char>(in), {}};

  // The self-signed certificate is passed in because no system store holds it. The https to https
  // case also shows that the handshake works, so the throw expected in the last case is about the
  // redirect.
  StreamingHttp http({}, (certs.path() / "cert.pem").string());
  const struct {
    const char* name;
    std::string url;
    bool followed;
    std::string body;
  } cases[] = {
      {"http to http", plain.baseUrl() + "/moved", true, "plain bytes"},
      {"https to https", secure.baseUrl() + "/to-https", true, photo},
      {"https to http", secure.baseUrl() + "/to-http", false, {}},
  };
  for (const auto& c : cases) {
    // Counted before each request because the first case already fetched /file over http: the last
    // case compares 1 with 1, not with 0.
    const std::size_t plainFiles = plain.requestsTo("/file").size();
    BodySink sink;
    if (c.followed) {
      EXPECT_EQ(http.get(c.url, {}, sink), StreamEnd::complete) << c.name;
      EXPECT_EQ(sink.status, 200) << c.name;
      EXPECT_TRUE(sink.body == c.body) << c.name;
    } else {
      EXPECT_THROW(http.get(c.url, {}, sink), TransportError) << c.name;
      EXPECT_EQ(sink.status, 0) << c.name << ": the redirect's target reached the page";
      EXPECT_EQ(plain.requestsTo("/file").size(), plainFiles) << c.name << ": sent over http";
    }
  }
}

}  // namespace
}  // namespace pelaso::service
