// The loopback media endpoint: it serves only requests that carry this run's secret and name its
// own address in Host, streams the handler's answer, and tells the handler when the player went
// away. Together with the proxy it passes an nginx peer's ranges through unchanged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <mutex>

#include "platform/loopback/media_endpoint.h"
#include "service/media_proxy.h"
#include "tests/media/support/http_get.h"
#include "tests/media/support/nginx_peer.h"
#include "tests/support/http_peer.h"

namespace pelaso::platform::loopback {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

class Targets {
 public:
  void add(std::string target) {
    std::lock_guard lock(mu_);
    seen_.push_back(std::move(target));
  }
  std::vector<std::string> seen() const {
    std::lock_guard lock(mu_);
    return seen_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::string> seen_;
};

TEST(MediaEndpoint, ServesOnlyTheSecretPrefixUnderItsOwnHost) {
  Targets targets;
  MediaEndpoint endpoint([&](const WebRequest& request, ResponseWriter& out) {
    targets.add(request.method + " " + request.target + " range=" + request.header("Range"));
    out.start(206, {{"Content-Type", "image/jpeg"}, {"Content-Length", "2"}});
    out.write("ok");
  });
  const std::string base = endpoint.base();
  const std::string origin = "http://127.0.0.1:" + std::to_string(endpoint.port());
  ASSERT_THAT(base, StartsWith(origin + "/"));
  const std::string secret = base.substr(origin.size() + 1);
  ASSERT_GE(secret.size(), 32u);
  std::string wrongSecret = secret;
  wrongSecret.back() = wrongSecret.back() == 'a' ? 'b' : 'a';

  auto served = test::httpGet(base + "/api/wa/media/a.jpg?w=1", {"Range: bytes=0-1"});
  EXPECT_EQ(served.status, 206);
  EXPECT_EQ(served.body, "ok");
  EXPECT_EQ(served.header("Content-Length"), "2");

  const std::vector<std::pair<std::string, std::vector<std::string>>> refused = {
      {origin + "/api/wa/media/a.jpg", {}},
      {origin + "/" + wrongSecret + "/api/wa/media/a.jpg", {}},
      {origin + "/" + secret + "x/api/wa/media/a.jpg", {}},
      {origin + "/" + secret.substr(0, 16) + "/api/wa/media/a.jpg", {}},
      {base, {}},
      {base + "/api/wa/media/a.jpg", {"Host: localhost:" + std::to_string(endpoint.port())}},
      {base + "/api/wa/media/a.jpg", {"Host: evil.example:" + std::to_string(endpoint.port())}},
      {base + "/api/wa/media/a.jpg", {"Host: 127.0.0.1"}},
      {base + "/api/wa/media/a.jpg", {"Host:"}},
  };
  for (const auto& [url, headers] : refused) {
    auto answer = test::httpGet(url, headers);
    const std::string what = url + (headers.empty() ? "" : " " + headers[0]);
    // Without any Host header the server itself refuses the request as malformed.
    EXPECT_THAT(answer.status, ::testing::AnyOf(404, 400)) << what;
    if (answer.status == 404) {
      EXPECT_EQ(answer.body, "404 page not found") << what;
    }
  }
  EXPECT_THAT(targets.seen(), ElementsAre("GET /api/wa/media/a.jpg?w=1 range=bytes=0-1"));
}

// A handler that writes until told the player left: the endpoint must tell it.
TEST(MediaEndpoint, TellsTheHandlerWhenThePlayerStopsReading) {
  std::promise<std::size_t> ended;
  MediaEndpoint endpoint([&](const WebRequest&, ResponseWriter& out) {
    out.start(200, {{"Content-Type", "video/webm"}});
    const std::string chunk(64 * 1024, 'v');
    std::size_t written = 0;
    // Bounded: a broken endpoint ends the test with a failure instead of writing for ever.
    while (written < (std::size_t{4} << 30) && out.write(chunk)) written += chunk.size();
    ended.set_value(written);
  });
  auto answer = test::httpGet(endpoint.base() + "/api/wa/media/v.webm", {},
                              [](const std::string& body) { return body.size() < (1u << 20); });
  EXPECT_TRUE(answer.stopped);
  auto done = ended.get_future();
  ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_LT(done.get(), std::size_t{4} << 30) << "the handler never heard that the player left";
}

// The service sends a first part and then nothing: the player leaving must still end the
// transfer, or every silent stream would hold one of the few media threads for good.
TEST(MediaEndpoint, EndsTheTransferWhenThePlayerLeavesWhileTheServiceIsSilent) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  test::HttpPeer peer([released](const test::RecordedRequest&) {
    test::PeerReply reply;
    reply.contentType = "video/webm";
    reply.parts = {std::string(64 * 1024, 'v'), std::string(1 << 20, 'w')};
    // A guard against a hang only: the test releases it before it ends.
    reply.beforePart = [released](std::size_t) { released.wait_for(std::chrono::seconds(90)); };
    return reply;
  });
  service::Client client;
  client.setBase(peer.baseUrl());
  client.setTokensQuietly("acc-1", "ref-1");
  service::MediaProxy proxy(client);
  std::promise<void> served;
  MediaEndpoint endpoint([&](const WebRequest& request, ResponseWriter& out) {
    proxy.serve(request, out);
    served.set_value();
  });

  auto answer = test::httpGet(endpoint.base() + "/api/wa/media/v.webm", {},
                              [](const std::string& body) { return body.size() < 64 * 1024; });
  EXPECT_TRUE(answer.stopped);
  EXPECT_EQ(served.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the transfer went on after the player left";
  release.set_value();
}

// One thread and one place in the queue: of two more requests while the first runs, one waits
// its turn and the other is refused at once; afterwards requests are served again.
TEST(MediaEndpoint, AnswersBusyWhenEveryThreadAndPlaceInTheQueueIsTaken) {
  std::promise<void> firstRunning, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> calls{0};
  MediaEndpoint endpoint(
      [&](const WebRequest&, ResponseWriter& out) {
        if (calls++ == 0) {
          firstRunning.set_value();
          released.wait_for(std::chrono::seconds(60));  // a guard against a hang only
        }
        out.start(200, {{"Content-Type", "image/jpeg"}});
        out.write("ok");
      },
      {.threads = 1, .queued = 1});
  const std::string url = endpoint.base() + "/api/wa/media/a.jpg";
  auto first = std::async(std::launch::async, [&] { return test::httpGet(url); });
  firstRunning.get_future().wait();
  auto second = std::async(std::launch::async, [&] { return test::httpGet(url); });
  auto third = std::async(std::launch::async, [&] { return test::httpGet(url); });
  // Whichever of the two came second is refused; the refusal does not wait for the first.
  std::vector<test::HttpAnswer> later;
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // hangs only
  while (later.empty() && std::chrono::steady_clock::now() < guard) {
    for (auto* f : {&second, &third}) {
      if (f->valid() && f->wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) {
        later.push_back(f->get());
      }
    }
    if (calls.load() > 2) break;  // nothing was refused: every request reached the handler
  }
  release.set_value();
  for (auto* f : {&second, &third}) {
    if (f->valid()) later.push_back(f->get());
  }
  EXPECT_EQ(first.get().status, 200);
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(later[0].status, 503);
  EXPECT_EQ(later[0].body, "503 too many media requests");
  EXPECT_EQ(later[0].header("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(later[1].status, 200);
  EXPECT_EQ(later[1].body, "ok");
  EXPECT_EQ(test::httpGet(url).status, 200);
  EXPECT_EQ(calls.load(), 3);
}

// Many requests at once, each answered at once: every one gets its whole answer, however the
// workers' ends interleave with the endpoint taking the next requests.
TEST(MediaEndpoint, AnswersEveryOneOfManyRequestsAtOnce) {
  MediaEndpoint endpoint([](const WebRequest& request, ResponseWriter& out) {
    out.start(200, {{"Content-Type", "image/jpeg"}});
    out.write(request.target);
  });
  std::vector<std::future<test::HttpAnswer>> answers;
  for (int i = 0; i < 100; ++i) {
    answers.push_back(std::async(std::launch::async, [&endpoint, i] {
      return test::httpGet(endpoint.base() + "/api/wa/media/" + std::to_string(i) + ".jpg");
    }));
  }
  for (int i = 0; i < 100; ++i) {
    const auto answer = answers[i].get();
    EXPECT_EQ(answer.status, 200) << i;
    EXPECT_EQ(answer.body, "/api/wa/media/" + std::to_string(i) + ".jpg");
  }
}

// A service file that claims to be a web page reaches the player with headers that forbid
// sniffing and running it.
TEST(MediaEndpoint, SandboxesAServiceFileServedAsAWebPage) {
  test::HttpPeer peer([](const test::RecordedRequest&) {
    test::PeerReply reply;
    reply.contentType = "text/html";
    reply.body = "<script>window.webkit.messageHandlers.pelaso.postMessage({})</script>";
    return reply;
  });
  service::Client client;
  client.setBase(peer.baseUrl());
  service::MediaProxy proxy(client);
  MediaEndpoint endpoint(
      [&proxy](const WebRequest& request, ResponseWriter& out) { proxy.serve(request, out); });
  auto answer = test::httpGet(endpoint.base() + "/api/wa/media/page.html");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.header("Content-Type"), "text/html");
  EXPECT_EQ(answer.header("X-Content-Type-Options"), "nosniff");
  EXPECT_THAT(answer.header("Content-Security-Policy"), StartsWith("sandbox;"));
}

TEST(MediaEndpoint, CarriesTheProxyAndAnNginxPeersRangesThrough) {
  if (!test::nginxInstalled()) GTEST_SKIP() << "nginx missing: run scripts/setup.sh";
  const std::filesystem::path fixtures = PELASO_MEDIA_FIXTURES;
  test::NginxPeer nginx({.mediaDir = fixtures, .proxyTo = {}});
  service::Client client;
  client.setBase(nginx.baseUrl());
  service::MediaProxy proxy(client);
  MediaEndpoint endpoint(
      [&proxy](const WebRequest& request, ResponseWriter& out) { proxy.serve(request, out); });

  std::ifstream in(fixtures / "video-produk.webm", std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), {}};
  const std::string url = endpoint.base() + "/api/wa/media/video-produk.webm";

  auto part = test::httpGet(url, {"Range: bytes=100-199"});
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.header("Content-Range"), "bytes 100-199/" + std::to_string(file.size()));
  EXPECT_TRUE(part.body == file.substr(100, 100));

  auto whole = test::httpGet(url);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.header("Accept-Ranges"), "bytes");
  EXPECT_TRUE(whole.body == file);
  EXPECT_EQ(whole.header("ETag"), "") << "a header outside the five came through";

  auto past = test::httpGet(url, {"Range: bytes=99999999-"});
  EXPECT_EQ(past.status, 416);
  EXPECT_EQ(past.header("Content-Range"), "bytes */" + std::to_string(file.size()));
  proxy.stop();
}

}  // namespace
}  // namespace pelaso::platform::loopback
