#include "net/proxy_env.h"

#include <gtest/gtest.h>

#include <map>

#include "service/error.h"

namespace pelaso::net {
namespace {

EnvLookup environment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

TEST(ProxyEnvironment, ChoosesLikeLibcurl) {
  struct Case {
    const char* name;
    const char* address;
    std::map<std::string, std::string> env;
    const char* proxy;  // "host:port", or "" for a direct connection
  };
  const Case cases[] = {
      {"ws uses http_proxy", "ws://svc.test/", {{"http_proxy", "http://p:3128"}}, "p:3128"},
      {"upper-case HTTP_PROXY is not read",
       "ws://svc.test/",
       {{"HTTP_PROXY", "http://p:3128"}},
       ""},
      {"wss uses HTTPS_PROXY", "wss://svc.test/", {{"HTTPS_PROXY", "p:8080"}}, "p:8080"},
      {"wss ignores http_proxy", "wss://svc.test/", {{"http_proxy", "http://p:3128"}}, ""},
      {"all_proxy is the fallback", "wss://svc.test/", {{"ALL_PROXY", "http://q"}}, "q:1080"},
      {"no_proxy matches a parent domain",
       "ws://api.svc.test/",
       {{"http_proxy", "http://p:1"}, {"no_proxy", "other.test, .svc.test"}},
       ""},
      {"no_proxy needs a whole label",
       "ws://notsvc.test/",
       {{"http_proxy", "http://p:1"}, {"NO_PROXY", "svc.test"}},
       "p:1"},
      {"no_proxy star", "ws://svc.test/", {{"http_proxy", "http://p:1"}, {"no_proxy", "*"}}, ""},
      {"empty value is unset", "ws://svc.test/", {{"http_proxy", ""}}, ""},
  };
  for (const auto& c : cases) {
    const auto proxy = proxyFor(parseFeedUrl(c.address), environment(c.env));
    EXPECT_EQ(proxy ? proxy->host + ":" + proxy->port : "", c.proxy) << c.name;
  }
}

TEST(ProxyEnvironment, CredentialsBecomeBasicAuthorization) {
  const auto proxy = proxyFor(parseFeedUrl("ws://svc.test/"),
                              environment({{"http_proxy", "http://agen%40toko:rahasia@p:3128"}}));
  ASSERT_TRUE(proxy);
  // base64("agen@toko:rahasia")
  EXPECT_EQ(proxy->authorization, "Basic YWdlbkB0b2tvOnJhaGFzaWE=");
  EXPECT_EQ(proxy->host, "p");
}

// The kinds the REST calls take: http:// (or no scheme) and https://, with TLS to the proxy;
// any other kind is skipped, so the feed connects directly instead of failing for ever.
TEST(ProxyEnvironment, HttpAndHttpsProxiesTunnelOtherKindsAreSkipped) {
  const struct {
    const char* address;
    const char* proxy;  // "host:port", or "" for a direct connection
    bool tls;
  } cases[] = {
      {"http://p:3128", "p:3128", false}, {"HTTP://p", "p:1080", false},
      {"p:8080", "p:8080", false},        {"https://p:8443", "p:8443", true},
      {"HTTPS://p", "p:443", true},       {"https://u:pw@[::1]:8443/", "::1:8443", true},
      {"socks5://p:1080", "", false},     {"socks5h://p:1080", "", false},
      {"socks4://p", "", false},          {"ftp://p:21", "", false},
  };
  for (const auto& c : cases) {
    const auto proxy =
        proxyFor(parseFeedUrl("wss://svc.test/"), environment({{"https_proxy", c.address}}));
    EXPECT_EQ(proxy ? proxy->host + ":" + proxy->port : "", c.proxy) << c.address;
    if (proxy) {
      EXPECT_EQ(proxy->tls, c.tls) << c.address;
    }
  }
}

}  // namespace
}  // namespace pelaso::net
