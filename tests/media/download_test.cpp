// Service files saved to disk: only a 200 answer makes a file, and the save methods of the page
// ask the dialog first and fetch nothing when it is cancelled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/media_methods.h"
#include "host/worker_pool.h"
#include "platform/headless/scripted_dialogs.h"
#include "service/media_proxy.h"
#include "tests/service/client_test_support.h"
#include "tests/support/http_peer.h"
#include "tests/support/temp_dir.h"

namespace pelaso {
namespace {

using test::HttpPeer;
using test::PeerReply;
using test::RecordedRequest;
using ::testing::HasSubstr;

// A missing file reads as an empty string, so comparing with non-empty content fails instead of
// throwing.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

PeerReply answer(int status, std::string body) {
  PeerReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.contentType = "application/octet-stream";
  return reply;
}

// The page's methods over a scripted service and scripted dialogs.
struct Host {
  // The body runs after all members below are built, so the methods can be given references to
  // them. The client points at the peer, and the dialogs are scripted through the same object the
  // methods ask.
  explicit Host(HttpPeer& peer) {
    client.setBase(peer.baseUrl());
    client.setTokensQuietly("acc-1", "ref-1");
    exposeMediaMethods(bridge, {.client = client,
                                .proxy = proxy,
                                .dialogs = [this] { return &dialogs; },
                                .mediaBase = [] { return std::string(); },
                                .handedOut = handedOut,
                                .staging = staging});
  }
  // Sends the call as JSON text through the bridge. On success the value is JSON text such as
  // "true" or "null"; on failure it is the error message.
  platform::CallResult call(const std::string& method, const nlohmann::json& args) {
    return bridge.invoke(nlohmann::json{{"method", method}, {"args", args}}.dump());
  }

  // The order of these members matters: proxy is built from client and bridge from pool, so each
  // follows what it needs and is destroyed before it.
  service::Client client{service::testing::kTestTimeout};
  service::MediaProxy proxy{client};
  platform::ScriptedDialogs dialogs;
  files::HandedOut handedOut;
  files::StagingFolder staging;
  WorkerPool pool{1};
  Bridge bridge{pool};
};

struct DownloadCase {
  const char* name;
  int status;
  const char* error;  // "" for success
};

class Download : public ::testing::TestWithParam<DownloadCase> {};

TEST_P(Download, OnlyTwoHundredMakesAFile) {
  const DownloadCase& c = GetParam();
  HttpPeer peer([&c](const RecordedRequest& r) {
    // The token refresh succeeds while the media path goes on answering 401. New tokens therefore
    // do not help, and the 401 case must still end in an error.
    if (r.path() == "/api/auth/refresh") {
      return test::jsonReply(200, service::testing::tokensEnvelope("acc-2", "ref-2"));
    }
    return answer(c.status, "file bytes");
  });
  Host host(peer);
  test::TempDir dir;
  const auto destination = dir.path() / "saved.jpg";
  std::string error;
  // On success error stays empty and matches the "ok" case. Only pelaso's Error is caught; another
  // exception type fails the test.
  try {
    host.proxy.download(service::MediaTarget::plain("/api/wa/media/a.jpg", {}), destination);
  } catch (const Error& e) {
    error = e.what();
  }
  EXPECT_EQ(error, c.error);
  if (c.status == 200) {
    EXPECT_EQ(slurp(destination), "file bytes");
  } else {
    // It is not enough that the error is reported: the body "file bytes" came with every status,
    // and none of it may remain at the destination.
    EXPECT_FALSE(std::filesystem::exists(destination)) << "a file was left for HTTP " << c.status;
  }
}

// A 206 is in the list because it is a success status that carries only part of a file. The names
// become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Statuses, Download,
    ::testing::Values(DownloadCase{"ok", 200, ""},
                      DownloadCase{"partial", 206, "gagal mengunduh media (HTTP 206)"},
                      DownloadCase{"missing", 404, "gagal mengunduh media (HTTP 404)"},
                      DownloadCase{"refusedTwice", 401, "gagal mengunduh media (HTTP 401)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DownloadTo, ReplacesAnExistingFileWhole) {
  HttpPeer peer([](const RecordedRequest&) { return answer(200, "new"); });
  Host host(peer);
  test::TempDir dir;
  const auto destination = dir.path() / "kontak.csv";
  // The old content has 32 bytes and the new one 3. Writing over it without truncating would leave
  // 29 old bytes behind "new".
  std::ofstream(destination) << "an older and much longer content";
  host.proxy.download(service::MediaTarget::plain("/api/org/contacts/export", {}), destination);
  EXPECT_EQ(slurp(destination), "new");
}

TEST(SaveFrom, CancelledFetchesNothingAndChosenSavesWithTheNonEmptyQuery) {
  HttpPeer peer([](const RecordedRequest&) { return answer(200, "nama,telepon\n"); });
  Host host(peer);
  test::TempDir dir;
  const nlohmann::json args = {
      "/api/org/contacts/export", {{"tag", "vip"}, {"search", ""}}, "kontak.csv"};

  // No answer has been scripted yet, and the dialog then counts as cancelled. That is a successful
  // call with the value false, not an error.
  auto cancelled = host.call("SaveFrom", args);
  EXPECT_TRUE(cancelled.ok) << cancelled.value;
  EXPECT_EQ(cancelled.value, "false");
  EXPECT_TRUE(peer.requests().empty());

  const auto destination = dir.path() / "kontak.csv";
  host.dialogs.answer(destination.string());
  auto saved = host.call("SaveFrom", args);
  EXPECT_TRUE(saved.ok) << saved.value;
  EXPECT_EQ(saved.value, "true");
  EXPECT_EQ(slurp(destination), "nama,telepon\n");
  // The count covers both calls, so the single request belongs to the second one.
  ASSERT_EQ(peer.requests().size(), 1u);
  // Of the two query entries only tag is sent; search is empty and is dropped.
  EXPECT_EQ(peer.requests().front().target, "/api/org/contacts/export?tag=vip");

  for (const auto& shown : host.dialogs.shown()) {
    EXPECT_EQ(shown.kind, "saveFile");
    EXPECT_EQ(shown.title, "Simpan file");
    EXPECT_EQ(shown.suggestedName, "kontak.csv");
  }
}

TEST(SaveFrom, RefusesWhatIsNotAFilePathAndReportsAFailedDownload) {
  HttpPeer peer([](const RecordedRequest&) { return answer(404, "{}"); });
  Host host(peer);
  test::TempDir dir;
  // With a destination ready, the refusal below cannot be mistaken for a cancelled dialog.
  host.dialogs.answer((dir.path() / "a").string());
  auto refused = host.call("SaveFrom", {"/api/auth/refresh", nlohmann::json::object(), "a"});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value, "bukan alamat file");
  EXPECT_TRUE(peer.requests().empty());

  host.dialogs.answer((dir.path() / "b").string());
  // This path passes the address check, so the request reaches the peer and the 404 comes back to
  // the page with the download's own message.
  auto failed = host.call("SaveFrom", {"/api/org/x", nlohmann::json::object(), "b"});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, "gagal mengunduh media (HTTP 404)");
}

TEST(SaveMedia, CancelIsNoErrorAndTheAddressKeepsItsWholeQuery) {
  HttpPeer peer([](const RecordedRequest&) { return answer(200, "%PDF-1.4"); });
  Host host(peer);
  test::TempDir dir;
  // Two plain strings in braces make a JSON array; nlohmann builds an object only when every
  // element is itself a pair that starts with a string.
  const nlohmann::json args = {"/api/wa/media/brosur%20mei.pdf?v=2&empty=", "brosur.pdf"};

  auto cancelled = host.call("SaveMedia", args);
  EXPECT_TRUE(cancelled.ok) << cancelled.value;
  EXPECT_EQ(cancelled.value, "null");
  EXPECT_TRUE(peer.requests().empty());

  host.dialogs.answer((dir.path() / "brosur.pdf").string());
  auto saved = host.call("SaveMedia", args);
  EXPECT_TRUE(saved.ok) << saved.value;
  EXPECT_EQ(slurp(dir.path() / "brosur.pdf"), "%PDF-1.4");
  ASSERT_EQ(peer.requests().size(), 1u);
  // The parameters come out in name order, so v=2&empty= turns into empty=&v=2. Unlike SaveFrom,
  // the empty one is kept, and %20 in the path is neither decoded nor escaped again to %2520.
  EXPECT_EQ(peer.requests().front().target, "/api/wa/media/brosur%20mei.pdf?empty=&v=2");

  // A dialog that fails is not a cancel: the call must fail and carry the dialog's message,
  // possibly with other text around it.
  host.dialogs.fail("portal tidak menjawab");
  auto failed = host.call("SaveMedia", args);
  EXPECT_FALSE(failed.ok);
  EXPECT_THAT(failed.value, HasSubstr("portal tidak menjawab"));
}

}  // namespace
}  // namespace pelaso
