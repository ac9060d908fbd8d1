// The page's paths are judged as the service reads them and sent exactly as written: by Call,
// CallForm, SaveFrom's download and the media proxy.
#include <gtest/gtest.h>

#include <filesystem>

#include "service/call_bridge.h"
#include "service/media_proxy.h"
#include "tests/media/support/recording_writer.h"
#include "tests/service/client_test_support.h"

namespace pelaso::service {
namespace {

using testing::errorText;

// Each reaches the session's paths once the service decodes escapes, resolves dot segments,
// merges slashes or reads a backslash as a slash; the rest cannot be sent as written.
const char* const kRefused[] = {
    "/api/./auth/logout",
    "/api/%61uth/logout",
    "/api/x/../auth/logout",
    "/api/x/%2e%2e/auth/",
    "/api/%2e/auth/logout",
    "/api//auth/logout",
    "/api\\auth/logout",
    "/api/AUTH/logout",
    "/api/a b",
    "/api/a\r\nX-Injected: 1",
    "/api/a\tb",
    "/api/%zz",
};

class PathGuard : public ::testing::Test {
 protected:
  test::HttpPeer peer{[](const test::RecordedRequest&) {
    return test::jsonReply(200, testing::dataEnvelope(R"({"ok":true})"));
  }};
  Client client{testing::kTestTimeout};
  MediaProxy proxy{client};
  testing::TempFile file{"guard.txt", "isi"};

  void SetUp() override {
    client.setBase(peer.baseUrl());
    client.setTokensQuietly("acc-1", "ref-1");
  }
};

TEST_F(PathGuard, RefusesWhatTheServiceWouldReadAsASessionPathAndSendsNothing) {
  const auto download = (std::filesystem::temp_directory_path() / "pelaso-guard-download").string();
  std::filesystem::remove(download);
  for (const char* path : kRefused) {
    SCOPED_TRACE(path);
    EXPECT_EQ(errorText([&] { callPath(client, "GET", path, {}, ""); }),
              "alamat API tidak diizinkan");
    EXPECT_EQ(errorText([&] {
                callForm(client, "POST", path, {}, {{"f", file.path().string()}});
              }),
              "alamat API tidak diizinkan");
    EXPECT_EQ(errorText([&] { proxy.download(MediaTarget::plain(path, {}), download); }),
              "bukan alamat file");
    test::RecordingWriter page;
    proxy.serve({.method = "GET", .target = path, .headers = {}}, page);
    EXPECT_EQ(page.status, 404);
  }
  EXPECT_TRUE(peer.requests().empty());
  EXPECT_FALSE(std::filesystem::exists(download));
}

TEST_F(PathGuard, AllowedPathsGoOutExactlyAsWritten) {
  const char* const sent[] = {"/api/org/./contacts", "/api/wa/devices/62811%40s.whatsapp.net",
                              "/api/org//contacts", "/api/files/a%20b.pdf"};
  for (const char* path : sent) {
    SCOPED_TRACE(path);
    const std::size_t before = peer.requests().size();
    EXPECT_NO_THROW(callPath(client, "GET", path, {}, ""));
    EXPECT_NO_THROW(callForm(client, "POST", path, {{"a", "1"}}, {}));
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests[before].target, path);
    EXPECT_EQ(requests[before + 1].target, path);
  }
}

}  // namespace
}  // namespace pelaso::service
