#include "platform/browser/access_guard.h"

#include <gtest/gtest.h>

namespace pelaso::platform::browser {
namespace {

using T = AccessGuard::Target;

const std::string kSecret(48, 'a');
const std::string kPage = "http://127.0.0.1:4100/?k=" + kSecret;

TEST(AccessGuard, OnlyTheSecretHolderOnTheLoopbackNameGetsIn) {
  AccessGuard guard(kSecret, 4100);
  struct Case {
    const char* name;
    T target;
    std::string host, origin, referer, query;
    bool allowed;
  };
  const std::string own = "127.0.0.1:4100";
  const std::string origin = "http://127.0.0.1:4100";
  const std::string secret = "k=" + kSecret;
  const Case cases[] = {
      {"page with the secret", T::page, own, "", "", secret, true},
      {"page by the other name", T::page, "localhost:4100", "", "", "a=1&" + secret + "&b=2", true},
      {"page without the secret", T::page, own, "", "", "", false},
      {"page, wrong secret", T::page, own, "", "", "k=" + std::string(48, 'b'), false},
      {"page, part of the secret", T::page, own, "", "", "k=" + kSecret.substr(1), false},
      {"page, secret only in the Referer", T::page, own, "", kPage, "", false},
      {"page, foreign host (rebinding)", T::page, "evil.example:4100", "", "", secret, false},
      {"page, other port", T::page, "127.0.0.1:4101", "", "", secret, false},
      {"file of the page", T::file, own, "", "", "", true},
      {"file, foreign host", T::file, "evil.example:4100", "", "", "", false},
      {"file, foreign origin", T::file, own, "http://evil.example", "", "", false},
      {"media from the page", T::service, own, "", kPage, "", true},
      {"media from the page by the other name", T::service, own, origin,
       "http://localhost:4100/index.html?x=1&" + secret, "", true},
      {"media with the secret in its address", T::service, own, "", "", secret, true},
      {"media without the secret", T::service, own, "", "", "", false},
      {"media, Referer without the secret", T::service, own, "", "http://127.0.0.1:4100/", "",
       false},
      {"media, secret in the Referer's fragment", T::service, own, "",
       "http://127.0.0.1:4100/#" + secret, "", false},
      {"media, Referer of another port", T::service, own, "", "http://127.0.0.1:4101/?" + secret,
       "", false},
      {"media, Referer of another host", T::service, own, "", "http://evil.example:4100/?" + secret,
       "", false},
      {"media, Referer naming this port as a prefix", T::service, own, "",
       "http://127.0.0.1:41000/?" + secret, "", false},
      {"media, foreign origin", T::service, own, "http://evil.example", kPage, "", false},
      {"bridge from the page", T::bridge, own, origin, "", secret, true},
      {"bridge without the secret", T::bridge, own, origin, kPage, "", false},
      {"bridge without origin", T::bridge, own, "", "", secret, false},
      {"bridge from elsewhere", T::bridge, own, "null", "", secret, false},
      {"bridge from another port", T::bridge, own, "http://127.0.0.1:4101", "", secret, false},
      {"bridge, foreign host", T::bridge, "evil.example:4100", origin, "", secret, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(guard.allows(c.target, c.host, c.origin, c.referer, c.query), c.allowed) << c.name;
  }
}

TEST(AccessGuard, TheSecretGoesNoFurtherThanThePort) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"k=abc", ""}, {"a=1&k=abc&b=2", "a=1&b=2"}, {"k", ""}, {"kk=1&w=2", "kk=1&w=2"},
  };
  for (const auto& [query, rest] : cases) EXPECT_EQ(withoutSecret(query), rest) << query;
}

TEST(AccessGuard, EntryAddress) {
  AccessGuard guard(kSecret, 4100);
  EXPECT_EQ(guard.entryUrl(), "http://127.0.0.1:4100/?k=" + kSecret);
  EXPECT_THROW(AccessGuard("short", 1), std::invalid_argument);
  EXPECT_NE(randomSecret(), randomSecret());
  EXPECT_EQ(randomSecret().size(), 48u);
}

}  // namespace
}  // namespace pelaso::platform::browser
