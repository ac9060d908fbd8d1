/*
 * Checks both ends of answering a web request: toWebRequest turns a URI of the app's origin into a
 * method, target and headers, or nothing for another origin, and headerBlock joins the answer's
 * headers into one text.
 */
#include "platform/windows/webview2/web_answer.h"

#include <gtest/gtest.h>

namespace pelaso::platform::webview2 {
namespace {

TEST(Webview2Answer, RequestKeepsMethodTargetAndTheRangeHeader) {
  auto request = toWebRequest("GET", "https://app.pelaso.invalid/api/media/v.mp4?k=1#t",
                              {{"Range", "bytes=100-"}, {"Accept", "*/*"}});
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "GET");
  EXPECT_EQ(request->target, "/api/media/v.mp4?k=1");
  // The lookup ignores case: the header was passed in as "Range".
  EXPECT_EQ(request->header("range"), "bytes=100-");
  EXPECT_TRUE(readsOnly(*request));

  auto post = toWebRequest("POST", "https://app.pelaso.invalid/index.html", {});
  ASSERT_TRUE(post);
  EXPECT_FALSE(readsOnly(*post));  // never answered from the embedded files
  EXPECT_FALSE(toWebRequest("GET", "https://example.com/api/media/v.mp4", {}));
}

TEST(Webview2Answer, HeaderBlockCarriesTheAnswerAndNoInjectedLines) {
  const Headers partial = {{"Content-Type", "video/mp4"},
                           {"Content-Length", "900"},
                           {"Content-Range", "bytes 100-999/1000"},
                           {"Accept-Ranges", "bytes"},
                           {"X-Content-Type-Options", "nosniff"}};
  // CRLF stands between headers only, with none at the end, so an empty list gives an empty text.
  EXPECT_EQ(headerBlock(partial),
            "Content-Type: video/mp4\r\nContent-Length: 900\r\n"
            "Content-Range: bytes 100-999/1000\r\nAccept-Ranges: bytes\r\n"
            "X-Content-Type-Options: nosniff");
  // A line break in the name or value, a NUL in the value, a space in the name or an empty name
  // drops the whole header instead of trimming it; the valid one after them still goes out.
  const Headers hostile = {{"X-A", "1\r\nSet-Cookie: a=b"},
                           {"X-B\r\nSet-Cookie", "a=b"},
                           {"Bad Name", "1"},
                           {"", "1"},
                           {"X-C", std::string("a\0b", 3)},
                           {"X-Ok", "2"}};
  EXPECT_EQ(headerBlock(hostile), "X-Ok: 2");
  EXPECT_EQ(headerBlock({}), "");
}

TEST(Webview2Answer, ReasonPhrases) {
  EXPECT_EQ(reasonPhrase(200), "OK");
  EXPECT_EQ(reasonPhrase(206), "Partial Content");
  EXPECT_EQ(reasonPhrase(416), "Range Not Satisfiable");
  // A code without a known phrase still gets a text.
  EXPECT_EQ(reasonPhrase(599), "Unknown");
}

TEST(Webview2Answer, EmbeddedAnswerCarriesThePolicy) {
  auto headers = embeddedHeaders("text/html; charset=utf-8", "default-src 'self'");
  // The nosniff header comes from embeddedHeaders itself; the caller passes only the type and the
  // policy.
  EXPECT_EQ(headerBlock(headers),
            "Content-Type: text/html; charset=utf-8\r\n"
            "Content-Security-Policy: default-src 'self'\r\nX-Content-Type-Options: nosniff");
}

}  // namespace
}  // namespace pelaso::platform::webview2
