#include "net/feed_address.h"

#include <gtest/gtest.h>

#include "service/error.h"

namespace pelaso::net {
namespace {

TEST(FeedAddress, SchemeFollowsTheBaseAndTheTokenIsQueryEscaped) {
  struct Case {
    const char* base;
    const char* token;
    const char* address;
  };
  const Case cases[] = {
      {"https://chat.pelaso.test", "a+b/c=", "wss://chat.pelaso.test/api/wa/ws?token=a%2Bb%2Fc%3D"},
      {"http://127.0.0.1:8787", "x y~_.-", "ws://127.0.0.1:8787/api/wa/ws?token=x+y~_.-"},
      {"htt", "t", "htt/api/wa/ws?token=t"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(feedAddress(c.base, "/api/wa/ws", c.token), c.address) << c.base;
  }
}

TEST(FeedAddress, ParsesWhatTheDialNeeds) {
  struct Case {
    const char* address;
    bool tls;
    const char* host;
    const char* port;
    const char* authority;
    const char* target;
  };
  const Case cases[] = {
      {"wss://chat.pelaso.test/api/wa/ws?token=a%2B", true, "chat.pelaso.test", "443",
       "chat.pelaso.test", "/api/wa/ws?token=a%2B"},
      {"ws://127.0.0.1:8787/x", false, "127.0.0.1", "8787", "127.0.0.1:8787", "/x"},
      {"ws://[::1]:9000?token=t", false, "::1", "9000", "[::1]:9000", "/?token=t"},
  };
  for (const auto& c : cases) {
    const FeedUrl url = parseFeedUrl(c.address);
    EXPECT_EQ(url.tls, c.tls) << c.address;
    EXPECT_EQ(url.host, c.host) << c.address;
    EXPECT_EQ(url.port, c.port) << c.address;
    EXPECT_EQ(url.authority, c.authority) << c.address;
    EXPECT_EQ(url.target, c.target) << c.address;
  }
  // A base address without an http scheme gives no usable feed address.
  EXPECT_THROW(parseFeedUrl(feedAddress("ftp://host", "/api/wa/ws", "t")), Error);
}

}  // namespace
}  // namespace pelaso::net
