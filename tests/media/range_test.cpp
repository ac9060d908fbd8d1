// Ranges through the media proxy, once against the simulator and once against nginx serving the
// same files: the status, Content-Range and exactly the asked bytes come back as the peer sent
// them.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "service/media_proxy.h"
#include "tests/media/support/nginx_peer.h"
#include "tests/media/support/recording_writer.h"
#include "tests/support/sim_process.h"

namespace pelaso::service {
namespace {

// Sends the same range requests through MediaProxy to two different servers and compares the
// answers with slices of the fixture files. SetUp chooses the peer by the test parameter and
// builds the proxy on that peer's client. The expected headers and bytes are worked out from the
// file on disk, so both servers are held to the same result.
const std::filesystem::path kFixtures = PELASO_MEDIA_FIXTURES;

std::string fixture(const std::string& name) {
  std::ifstream in(kFixtures / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A peer serving the fixtures under /api/wa/media/, and a client signed in to it.
class RangePeer {
 public:
  // Virtual because the fixture deletes the peers through this base type.
  virtual ~RangePeer() = default;
  Client client;
};

class SimPeer final : public RangePeer {
 public:
  // sim_ is already constructed when this body runs, so its address is known. The client then
  // signs in with a real login.
  SimPeer() {
    client.setBase(sim_.url());
    client.login("owner@demo.test", "demo-pelaso");
    client.setOrg("0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a");
  }

 private:
  test::SimProcess sim_;
};

class NginxRangePeer final : public RangePeer {
 public:
  NginxRangePeer() : nginx_({.mediaDir = kFixtures, .proxyTo = {}}) {
    client.setBase(nginx_.baseUrl());
    // There is no login here: the tokens are set directly.
    client.setTokensQuietly("unused", "unused");
  }

 private:
  test::NginxPeer nginx_;
};

struct RangeCase {
  const char* range;
  int status;
  // Expected bytes [from, to) of the file; from < 0 counts from the end. Ignored for 416.
  long from;
  // Exclusive, unlike the end in a Content-Range header, so contentRange() subtracts one.
  long to;
};

// For bytes=0-99 the case holds 0 and 100, giving "bytes 0-99/" and the file size. A 416 names
// just the size, and a 200 expects no such header.
std::string contentRange(const RangeCase& c, std::size_t size, std::size_t from, std::size_t to) {
  if (c.status == 416) return "bytes */" + std::to_string(size);
  if (c.status != 206) return "";
  return "bytes " + std::to_string(from) + "-" + std::to_string(to - 1) + "/" +
         std::to_string(size);
}

class Ranges : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "nginx") {
      // Skipping here also skips the test body, so the unset pointers are not used.
      if (!test::nginxInstalled()) GTEST_SKIP() << "nginx missing: run scripts/setup.sh";
      peer_ = std::make_unique<NginxRangePeer>();
    } else {
      peer_ = std::make_unique<SimPeer>();
    }
    proxy_ = std::make_unique<MediaProxy>(peer_->client);
  }
  // Declared before proxy_, so the proxy is destroyed before the client it uses.
  std::unique_ptr<RangePeer> peer_;
  std::unique_ptr<MediaProxy> proxy_;
};

TEST_P(Ranges, PassTheServiceAnswerThrough) {
  for (const char* name : {"foto-toko.jpg", "video-produk.webm"}) {
    const std::string file = fixture(name);
    const long size = static_cast<long>(file.size());
    // An end beyond the file is cut to its size, "-10" means the last ten bytes, and a start
    // beyond the file gives 416.
    const std::vector<RangeCase> cases = {
        {"", 200, 0, size},
        {"bytes=0-99", 206, 0, 100},
        {"bytes=100-", 206, 100, size},
        {"bytes=-10", 206, size - 10, size},
        {"bytes=20-999999999", 206, 20, size},
        {"bytes=999999999-", 416, 0, 0},
    };
    for (const RangeCase& c : cases) {
      test::RecordingWriter out;
      platform::Headers headers;
      // The empty case sends no Range header at all, rather than an empty one.
      if (*c.range != '\0') headers.emplace_back("Range", c.range);
      proxy_->serve(
          {.method = "GET", .target = std::string("/api/wa/media/") + name, .headers = headers},
          out);
      const auto from = static_cast<std::size_t>(c.from);
      const auto to = static_cast<std::size_t>(c.to);
      SCOPED_TRACE(std::string(name) + " [" + c.range + "]");
      EXPECT_EQ(out.status, c.status);
      EXPECT_EQ(out.header("Content-Range"), contentRange(c, file.size(), from, to));
      if (c.status == 200) {
        EXPECT_EQ(out.header("Accept-Ranges"), "bytes");
      }
      // The body of a 416 is not a piece of the file, so there are no bytes to compare.
      if (c.status == 416) continue;
      EXPECT_EQ(out.header("Content-Length"), std::to_string(to - from));
      // Comparing inside EXPECT_TRUE keeps binary file contents out of the failure message.
      EXPECT_TRUE(out.body == file.substr(from, to - from))
          << "got " << out.body.size() << " bytes, wanted " << to - from;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Peers, Ranges, ::testing::Values("simulator", "nginx"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pelaso::service
