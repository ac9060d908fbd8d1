/*
 * Checks the two decisions made about a URI: which path and query it asks of the app's own origin,
 * and whether a navigation is shown, handed to the browser or refused. Both tests walk a table and
 * print the URI on a mismatch.
 */
#include "platform/windows/webview2/app_origin.h"

#include <gtest/gtest.h>

namespace pelaso::platform::webview2 {
namespace {

TEST(Webview2Origin, TargetIsPathAndQueryOfTheAppOriginOnly) {
  struct Case {
    const char* uri;
    // Empty for a URI outside the origin, which differs from "/", the target of the origin without
    // a path.
    std::optional<std::string> target;
  };
  // The host has to match as a whole, ignoring case: a longer host that starts with it, port 444
  // or a user part before the @ gives no target. The fragment is dropped and the query kept.
  const Case cases[] = {
      {"https://app.pelaso.invalid/api/files/a.jpg?x=1", "/api/files/a.jpg?x=1"},
      {"https://app.pelaso.invalid", "/"},
      {"https://app.pelaso.invalid?x=1", "/?x=1"},
      {"https://app.pelaso.invalid/index.html#top", "/index.html"},
      {"HTTPS://APP.PELASO.INVALID/a", "/a"},
      {"http://app.pelaso.invalid/a", std::nullopt},
      {"https://app.pelaso.invalid.evil.example/a", std::nullopt},
      {"https://app.pelaso.invalid:444/a", std::nullopt},
      {"https://app.pelaso.invalid@evil.example/a", std::nullopt},
      {"https://user@app.pelaso.invalid/a", std::nullopt},
      {"https://evil.example/https://app.pelaso.invalid/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(appTarget(c.uri), c.target) << c.uri;
}

TEST(Webview2Origin, NavigationShowsOnlyThePageAndSendsFollowedWebLinksOut) {
  struct Case {
    const char* uri;
    // Tips the verdict for outside web addresses: example.com/promo opens in the browser when true
    // and is refused when false.
    bool followed;
    Navigation verdict;
  };
  const Case cases[] = {
      {"https://app.pelaso.invalid/", false, Navigation::show},
      {"https://app.pelaso.invalid/index.html?reload=1#chat", false, Navigation::show},
      // Another file of the app's origin is no page, not even on a click.
      {"https://app.pelaso.invalid/api/files/a.pdf", true, Navigation::refuse},
      {"https://example.com/promo", true, Navigation::openInBrowser},
      {"http://example.com/", true, Navigation::openInBrowser},
      // A script moving the page on its own sends nothing out.
      {"https://example.com/promo", false, Navigation::refuse},
      {"file:///C:/Users/a/secret.txt", true, Navigation::refuse},
      {"javascript:alert(1)", true, Navigation::refuse},
      {"about:blank", true, Navigation::refuse},
      {"https://", true, Navigation::refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(judgeNavigation(c.uri, c.followed), c.verdict) << c.uri << " " << c.followed;
  }
}

}  // namespace
}  // namespace pelaso::platform::webview2
