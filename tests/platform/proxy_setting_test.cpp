// The Windows user's proxy setting, as its text reads, turned into the proxy variables.
#include "platform/proxy_setting.h"

#include <gtest/gtest.h>

namespace pelaso::platform {
namespace {

using Vars = std::vector<ProxyVariable>;

// Each row feeds a proxy text and a bypass text to one call and compares the returned list in
// order, so the position of a variable counts as well as its value. A bypass list alone yields
// nothing: when the proxy text has no http, https or socks entry to use, no_proxy is missing too.
TEST(ProxySetting, TheSettingsTextsBecomeTheProxyVariables) {
  const std::string loopback = "localhost,127.0.0.1,::1";
  const struct {
    const char* name;
    const char* proxy;
    const char* bypass;
    // In the order http, https, all, no_proxy, whatever order the text has: HTTPS= written before
    // http= still gives http_proxy first.
    Vars want;
  } cases[] = {
      {"no proxy", "", "*.local", {}},
      {"one proxy for every protocol",
       "proxy.corp:8080",
       "",
       {{"http_proxy", "http://proxy.corp:8080"},
        {"https_proxy", "http://proxy.corp:8080"},
        {"no_proxy", loopback}}},
      {"one per protocol, ftp skipped",
       "http=h1:80;https=h2:8443;ftp=f:21",
       "",
       {{"http_proxy", "http://h1:80"}, {"https_proxy", "http://h2:8443"}, {"no_proxy", loopback}}},
      {"blanks between entries, a scheme of its own kept, case of the kind ignored",
       "HTTPS=http://h2:3128  http=h1:3128",
       "",
       {{"http_proxy", "http://h1:3128"},
        {"https_proxy", "http://h2:3128"},
        {"no_proxy", loopback}}},
      {"https only: http goes direct",
       "https=h2:443",
       "",
       {{"https_proxy", "http://h2:443"}, {"no_proxy", loopback}}},
      {"socks for what has none",
       "socks=s:1080;http=h:80",
       "",
       {{"http_proxy", "http://h:80"}, {"all_proxy", "socks4://s:1080"}, {"no_proxy", loopback}}},
      {"only kinds the program does not use", "ftp=f:21;gopher=g:70", "<local>", {}},
      {"bypass: names, wildcard domains, IPv4 prefixes, <local>",
       "p:1",
       "intranet.corp; *.Local;10.*;192.168.1.*;<local>",
       {{"http_proxy", "http://p:1"},
        {"https_proxy", "http://p:1"},
        {"no_proxy", loopback + ",intranet.corp,.local,10.0.0.0/8,192.168.1.0/24"}}},
      {"bypass entries with no form of their own are left out",
       "p:1",
       "ex*ample.com;1.2.3.4.*;300.*;<-loopback>;http://plain.example",
       {{"http_proxy", "http://p:1"},
        {"https_proxy", "http://p:1"},
        {"no_proxy", loopback + ",plain.example"}}},
      {"a bare * bypasses everything",
       "p:1",
       "*.corp;*",
       {{"http_proxy", "http://p:1"}, {"https_proxy", "http://p:1"}, {"no_proxy", "*"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Vars got = proxyVariablesFor(c.proxy, c.bypass);
    // Must stop the test on a mismatch, since the loop below indexes want by the size of got.
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.want[i].name);
      EXPECT_EQ(got[i].value, c.want[i].value) << got[i].name;
    }
  }
}

}  // namespace
}  // namespace pelaso::platform
