// SendMedia: the multipart body in its order, the caption rule, the staged file removed only
// after the service took it, and a round trip through the simulator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "host/files/base64.h"
#include "host/files/staging.h"
#include "host/media_methods.h"
#include "host/worker_pool.h"
#include "platform/headless/scripted_dialogs.h"
#include "service/media_proxy.h"
#include "service/uploads.h"
#include "tests/media/support/private_tmpdir.h"
#include "tests/media/support/recording_writer.h"
#include "tests/service/client_test_support.h"
#include "tests/support/http_peer.h"
#include "tests/support/sim_process.h"

namespace pelaso {
namespace {

using test::HttpPeer;
using test::RecordedRequest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kMessage = R"({"id":9,"media_url":"/api/wa/media/up1-a.jpg"})";

// The host side of SendMedia: a client, proxy and bridge wired to the service at base. Members
// refer to each other, so their order counts: client comes before the proxy built on it and pool
// before bridge, and destruction runs the other way.
struct Host {
  explicit Host(const std::string& base) {
    client.setBase(base);
    client.setTokensQuietly("acc-1", "ref-1");
    exposeMediaMethods(bridge, {.client = client,
                                .proxy = proxy,
                                .dialogs = {},
                                .mediaBase = {},
                                .handedOut = handedOut,
                                .staging = staging});
  }
  // Sends a file the user picked.
  platform::CallResult sendMedia(const std::string& path, const std::string& caption) {
    // Put on the handed-out list first, so that a failure in these tests is about the file or the
    // service and not about where the path came from.
    handedOut.add(path);
    return bridge.invoke(
        nlohmann::json{{"method", "SendMedia"},
                       {"args", {"628111@s.whatsapp.net", "628222@s.whatsapp.net", path, caption}}}
            .dump());
  }
  service::Client client{service::testing::kTestTimeout};
  service::MediaProxy proxy{client};
  files::HandedOut handedOut;
  files::StagingFolder staging;
  WorkerPool pool{1};
  Bridge bridge{pool};
};

// The part names of a multipart body, in order.
std::vector<std::string> partNames(const std::string& body) {
  // The pattern stops at the first closing quote, so the file part yields "file" and its filename
  // is left out.
  static const std::regex name(R"re(Content-Disposition: form-data; name="([^"]*)")re");
  std::vector<std::string> names;
  for (std::sregex_iterator it(body.begin(), body.end(), name), end; it != end; ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

// The value of one text part.
std::string partValue(const std::string& body, const std::string& part) {
  // The blank line must follow the name directly, so this finds text parts but not the file part,
  // whose header goes on with a filename. A part sent with an empty value gives "", which differs
  // from "<absent>".
  const std::string marker = "name=\"" + part + "\"\r\n\r\n";
  const auto at = body.find(marker);
  if (at == std::string::npos) return "<absent>";
  const auto start = at + marker.size();
  return body.substr(start, body.find("\r\n--", start) - start);
}

// Member order matters: tmp_ redirects the temporary and runtime folders before host_ builds its
// StagingFolder, and peer_ must be up before host_ is given its address. The peer reads status_
// when a request arrives, so a test changes the service's answer by setting it between calls.
class SendMedia : public ::testing::Test {
 protected:
  test::PrivateTmpdir tmp_;
  HttpPeer peer_{[this](const RecordedRequest&) {
    return test::jsonReply(status_, status_ == 200
                                        ? service::testing::dataEnvelope(kMessage)
                                        : service::testing::messageEnvelope("file ditolak"));
  }};
  int status_ = 200;
  Host host_{peer_.baseUrl()};
};

TEST_F(SendMedia, SendsThePartsInOrderWithTheFileAsOctetStream) {
  const auto file = tmp_.path() / "foto toko.jpg";
  // The length is given because the text holds a NUL: 2 + 4 + 1 + 5 = 12 bytes. Built from the
  // bare literal, the string would end after "jpeg".
  std::ofstream(file, std::ios::binary) << std::string("\xff\xd8jpeg\0bytes", 12);
  auto result = host_.sendMedia(file.string(), "Batik baru");
  ASSERT_TRUE(result.ok) << result.value;
  EXPECT_EQ(result.value, kMessage);

  ASSERT_EQ(peer_.requests().size(), 1u);
  const RecordedRequest sent = peer_.requests().front();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path(), "/api/wa/media");
  EXPECT_THAT(sent.header("Content-Type"), HasSubstr("multipart/form-data; boundary="));
  EXPECT_THAT(partNames(sent.body), ElementsAre("device_jid", "chat_jid", "caption", "file"));
  EXPECT_EQ(partValue(sent.body, "device_jid"), "628111@s.whatsapp.net");
  EXPECT_EQ(partValue(sent.body, "chat_jid"), "628222@s.whatsapp.net");
  EXPECT_THAT(sent.body, HasSubstr("name=\"file\"; filename=\"foto toko.jpg\"\r\n"
                                   "Content-Type: application/octet-stream\r\n\r\n" +
                                   std::string("\xff\xd8jpeg\0bytes", 12) + "\r\n"));
}

TEST_F(SendMedia, SendsACaptionOnlyWhenItHoldsMoreThanBlanks) {
  const auto file = tmp_.path() / "a.txt";
  std::ofstream(file) << "isi";
  // The blank test decides whether the part is sent, not what it holds: "  Batik  " arrives with
  // its spaces. U+3000 and U+00A0 count as blanks too, so a check for ASCII whitespace alone would
  // fail the fourth case.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "<absent>"},           {"   ", "<absent>"},
      {" \t\r\n", "<absent>"},    {"\u3000\u00a0", "<absent>"},
      {"  Batik  ", "  Batik  "}, {"\u3000x", "\u3000x"},
  };
  for (const auto& [caption, sent] : cases) {
    ASSERT_TRUE(host_.sendMedia(file.string(), caption).ok);
    EXPECT_EQ(partValue(peer_.requests().back().body, "caption"), sent) << "[" << caption << "]";
  }
}

TEST_F(SendMedia, RemovesAStagedFileOnlyAfterTheServiceTookIt) {
  const std::string refused = host_.staging.stageBytes("image.png", "png");
  status_ = 422;
  auto failed = host_.sendMedia(refused, "");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, "file ditolak");
  EXPECT_TRUE(std::filesystem::exists(refused)) << "kept for another try";

  status_ = 200;
  // The same path goes through again, which works because the 422 left the file in place.
  EXPECT_TRUE(host_.sendMedia(refused, "").ok);
  EXPECT_FALSE(std::filesystem::exists(refused));

  const auto own = tmp_.path() / "image.png";  // beside the staging folder, not in it
  std::ofstream(own) << "png";
  EXPECT_TRUE(host_.sendMedia(own.string(), "").ok);
  EXPECT_TRUE(std::filesystem::exists(own)) << "a file of the user's was deleted";
}

TEST_F(SendMedia, AnUnreadableFileFailsBeforeAnythingIsSent) {
  // sendMedia still registers the path, so the failure is the missing file. The empty request list
  // shows that the file is tried before the service is contacted.
  auto result = host_.sendMedia((tmp_.path() / "gone.jpg").string(), "");
  EXPECT_FALSE(result.ok);
  EXPECT_THAT(result.value, HasSubstr("No such file or directory"));
  EXPECT_TRUE(peer_.requests().empty());
}

// The simulator stores the upload; the message's media_url then serves the same bytes through
// the proxy.
TEST(SendMediaToSimulator, TheAnsweredMediaUrlServesTheUploadedBytes) {
  test::PrivateTmpdir tmp;
  test::SimProcess sim;
  Host host(sim.url());
  host.client.login("owner@demo.test", "demo-pelaso");
  host.client.setOrg("0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a");
  const std::string bytes(70000, '\x42');
  const std::string staged = host.staging.stageBase64("tempel-1.png", files::encodeBase64(bytes));
  // The bridge is called directly below, with other JIDs than Host::sendMedia uses, so the path
  // has to be registered by hand.
  host.handedOut.add(staged);

  auto sent = host.bridge.invoke(nlohmann::json{
      {"method", "SendMedia"},
      {"args", {"6281234567890@s.whatsapp.net", "6281122334455@s.whatsapp.net", staged, "  "}}}
                                     .dump());
  ASSERT_TRUE(sent.ok) << sent.value;
  const auto message = nlohmann::json::parse(sent.value);
  // The blank caption counts as none, so the stored text is empty. The upload is 70000 times 'B'
  // and no PNG, so the image type cannot come from the content.
  EXPECT_EQ(message["text"], "");
  EXPECT_EQ(message["media_type"], "image");
  // Gone before the fetch below, so the bytes that come back are the service's copy and not the
  // staged file.
  EXPECT_FALSE(std::filesystem::exists(staged));

  test::RecordingWriter out;
  host.proxy.serve({.method = "GET", .target = message["media_url"].get<std::string>()}, out);
  EXPECT_EQ(out.status, 200);
  EXPECT_EQ(out.header("Content-Type"), "image/png");
  EXPECT_TRUE(out.body == bytes) << "got " << out.body.size() << " bytes";
}

}  // namespace
}  // namespace pelaso
