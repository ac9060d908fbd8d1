#include "relay/relay_allowed.h"

#include <gtest/gtest.h>

namespace pelaso::relay {
namespace {

const RelayDomains kDomains{"whatsapp.net", "whatsapp.com"};

TEST(RelayAllowed, OnlyTheDomainsAndTheirNamesOnThreePorts) {
  const struct {
    const char* address;
    bool allowed;
  } cases[] = {
      {"g.whatsapp.net:5222", true},
      {"whatsapp.com:443", true},
      {"web.whatsapp.com:80", true},
      {"MMG.WhatsApp.NET:443", true},  // compared in lower case
      {"WHATSAPP.COM:5222", true},
      {"[g.whatsapp.net]:443", true},  // brackets are unwrapped, as for IPv6
      {"g.whatsapp.net:8443", false},
      {"g.whatsapp.net:0443", false},  // no other form of an allowed port
      {"g.whatsapp.net:+443", false},
      {"g.whatsapp.net:", false},
      {"g.whatsapp.net", false},        // no port
      {"evilwhatsapp.net:443", false},  // the domain's letters without a dot in front
      {"whatsapp.net.evil.com:443", false},
      {"whatsapp.org:443", false},
      {"g.whatsapp.net.:443", false},
      {"157.240.1.53:443", false},  // addresses, not names
      {"[2a03:2880:f200::1]:443", false},
      {"2a03:2880::1:443", false},  // too many colons
      {"[g.whatsapp.net:443", false},
      {":443", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(relayAllowed(c.address, kDomains), c.allowed) << c.address;
  }
}

// The resolver stops at a NUL byte and reads other characters its own way: only plain DNS names
// may reach it, whatever their ending.
TEST(RelayAllowed, OnlyPlainDnsNamesPassTheSuffixTest) {
  using namespace std::string_literals;
  const std::string label63(63, 'a');
  const std::string long253 = label63 + "." + label63 + "." + label63 + "." +
                              std::string(253 - 3 * 64 - 13, 'b') + ".whatsapp.net";
  ASSERT_EQ(long253.size(), 253u);
  const struct {
    std::string address;
    bool allowed;
  } cases[] = {
      {"127.0.0.1\0.whatsapp.net:443"s, false},
      {"g\0.whatsapp.net:443"s, false},
      {"127.0.0.1 .whatsapp.net:443", false},
      {"g\t.whatsapp.net:443", false},
      {"g_1.whatsapp.net:443", false},
      {"g%2e.whatsapp.net:443", false},
      {"g..whatsapp.net:443", false},  // empty label
      {".whatsapp.net:443", false},
      {"g/x.whatsapp.net:443", false},
      {"g\\x.whatsapp.net:443", false},
      {"\xc3\xa9.whatsapp.net:443", false},  // not ASCII
      {"xn--9ca.whatsapp.net:443", true},    // the ASCII form of such a name
      {"mmg-1.cdn-2.whatsapp.net:5222", true},
      {"-.whatsapp.net:443", true},  // hyphens anywhere: the resolver takes them as they are
      {label63 + ".whatsapp.net:443", true},
      {label63 + "a.whatsapp.net:443", false},  // a label of 64 characters
      {long253 + ":443", true},
      {"a" + long253 + ":443", false},  // 254 characters
  };
  for (const auto& c : cases) {
    EXPECT_EQ(relayAllowed(c.address, kDomains), c.allowed) << c.address;
  }
}

TEST(RelayAllowed, SplitsLikeTheStandardHostPortRule) {
  const struct {
    const char* address;
    std::optional<HostPort> parts;
  } cases[] = {
      {"a.b:1", HostPort{"a.b", "1"}}, {"[::1]:80", HostPort{"::1", "80"}},
      {"[::1]", std::nullopt},         {"[::1]x:80", std::nullopt},
      {"a]:80", std::nullopt},         {"a:b:80", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parts = splitHostPort(c.address);
    ASSERT_EQ(parts.has_value(), c.parts.has_value()) << c.address;
    if (parts) {
      EXPECT_EQ(parts->host, c.parts->host) << c.address;
      EXPECT_EQ(parts->port, c.parts->port) << c.address;
    }
  }
}

}  // namespace
}  // namespace pelaso::relay
