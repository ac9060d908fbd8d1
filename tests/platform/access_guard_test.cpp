/*
 * Checks which requests the guard of the loopback server lets in. A table runs AccessGuard::check
 * over host, origin, cookies, path and query, and a second test covers the cookie text, the entry
 * address and the secrets. Together they show the way in: the entry address carries the secret in
 * k, the guard answers with a verdict to set the cookie and redirect, and later requests are
 * allowed by that cookie.
 */
#include "platform/browser/access_guard.h"

#include <gtest/gtest.h>

namespace pelaso::platform::browser {
namespace {

using V = AccessGuard::Verdict;

// 48 characters, the length randomSecret gives; the constructor throws on "short".
const std::string kSecret(48, 'a');
const std::string kCookie = std::string(kCookieName) + "=" + kSecret;

TEST(AccessGuard, OnlyTheSecretHolderOnTheLoopbackNameGetsIn) {
  AccessGuard guard(kSecret, 4100);
  struct Case {
    const char* name;
    std::string host, origin, cookies, path, query;
    // True for calls to the bridge, which need the page's own Origin besides the cookie; the other
    // cases pass with an empty Origin.
    bool bridge;
    V want;
    // Compared for redirects alone. k is cut out and the rest keeps its order: "a=1&k=SECRET&b=2"
    // becomes "a=1&b=2", and a query of k alone leaves no "?" behind.
    std::string location = "";
  };
  const Case cases[] = {
      {"cookie", "127.0.0.1:4100", "", kCookie, "/", "", false, V::allow},
      {"cookie among others", "localhost:4100", "", "a=1; " + kCookie + "; b=2", "/x", "", false,
       V::allow},
      {"no cookie", "127.0.0.1:4100", "", "", "/", "", false, V::forbid},
      {"wrong cookie", "127.0.0.1:4100", "", std::string(kCookieName) + "=" + std::string(48, 'b'),
       "/", "", false, V::forbid},
      {"cookie prefix only", "127.0.0.1:4100", "", std::string(kCookieName) + "=" + kSecret.substr(1),
       "/", "", false, V::forbid},
      {"secret in the query", "127.0.0.1:4100", "", "", "/", "k=" + kSecret, false,
       V::setCookieAndRedirect, "/"},
      {"secret keeps the rest", "127.0.0.1:4100", "", "", "/index.html", "a=1&k=" + kSecret + "&b=2",
       false, V::setCookieAndRedirect, "/index.html?a=1&b=2"},
      {"wrong secret in the query", "127.0.0.1:4100", "", "", "/", "k=nope", false, V::forbid},
      {"foreign host (rebinding)", "evil.example:4100", "", kCookie, "/", "", false, V::forbid},
      {"other port", "127.0.0.1:4101", "", kCookie, "/", "", false, V::forbid},
      {"foreign origin", "127.0.0.1:4100", "http://evil.example", kCookie, "/api/a.jpg", "", false,
       V::forbid},
      {"bridge from the page", "127.0.0.1:4100", "http://127.0.0.1:4100", kCookie, "/__bridge", "",
       true, V::allow},
      {"bridge without origin", "127.0.0.1:4100", "", kCookie, "/__bridge", "", true, V::forbid},
      {"bridge from elsewhere", "127.0.0.1:4100", "null", kCookie, "/__bridge", "", true, V::forbid},
      {"bridge never takes the query secret", "127.0.0.1:4100", "http://127.0.0.1:4100", "",
       "/__bridge", "k=" + kSecret, true, V::forbid},
  };
  for (const auto& c : cases) {
    auto d = guard.check(c.host, c.origin, c.cookies, c.path, c.query, c.bridge);
    EXPECT_EQ(d.verdict, c.want) << c.name;
    if (c.want == V::setCookieAndRedirect) {
      EXPECT_EQ(d.location, c.location) << c.name;
    }
  }
}

TEST(AccessGuard, CookieAndEntryAddress) {
  AccessGuard guard(kSecret, 4100);
  // HttpOnly hides the cookie from page scripts, and SameSite=Strict keeps browsers from sending
  // it with requests started by other sites.
  EXPECT_EQ(guard.cookie(), std::string(kCookieName) + "=" + kSecret +
                                "; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_EQ(guard.entryUrl(), "http://127.0.0.1:4100/?k=" + kSecret);
  EXPECT_THROW(AccessGuard("short", 1), std::invalid_argument);
  EXPECT_NE(randomSecret(), randomSecret());
  EXPECT_EQ(randomSecret().size(), 48u);
}

}  // namespace
}  // namespace pelaso::platform::browser
