#include "live/proxy_env.h"

#include <gtest/gtest.h>

#include <map>

#include "service/error.h"

namespace pelaso::live {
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

TEST(ProxyEnvironment, ProxiesThatCannotTunnelAreErrors) {
  EXPECT_THROW(
      proxyFor(parseFeedUrl("ws://svc.test/"), environment({{"http_proxy", "socks5://p:1080"}})),
      Error);
}

}  // namespace
}  // namespace pelaso::live
