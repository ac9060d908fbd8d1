/*
 * Chooses the proxy for a feed from environment variables. proxyFor checks the exemption list
 * first, then the variable for the scheme, then the general one, and parseProxy turns the value
 * into host, port, TLS flag and credentials. The environment is read through EnvLookup, so a
 * caller can supply its own variables.
 */
#include "net/proxy_env.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "service/error.h"
#include "service/hex_digit.h"

namespace pelaso::net {

namespace {

// The order of names is their priority. An empty value counts as unset, so an empty https_proxy
// still lets HTTPS_PROXY or all_proxy apply.
std::optional<std::string> firstSet(const EnvLookup& env,
                                    std::initializer_list<std::string_view> names) {
  for (const auto name : names) {
    if (auto value = env(name); value && !value->empty()) return value;
  }
  return std::nullopt;
}

std::string lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values other than EOF, hence the unsigned char parameter for
  // bytes above 127.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

std::string percentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" without two hex digits after it is kept as written: "100%" stays "100%", while "%40"
    // gives 4 * 16 + 0 = 64, "@".
    if (text[i] == '%' && i + 2 < text.size() && service::hexDigitValue(text[i + 1]) >= 0 &&
        service::hexDigitValue(text[i + 2]) >= 0) {
      out += static_cast<char>(service::hexDigitValue(text[i + 1]) * 16 +
                               service::hexDigitValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string basicAuthorization(std::string_view userInfo) {
  std::string credentials;
  // Split before decoding, so an escaped colon (%3A) stays inside the user name. Later plain
  // colons belong to the password.
  const auto colon = userInfo.find(':');
  credentials = percentDecode(userInfo.substr(0, colon));
  // Basic credentials need the colon even without a password: "user" is encoded as "user:".
  credentials += ':';
  if (colon != std::string_view::npos) credentials += percentDecode(userInfo.substr(colon + 1));
  // Base64 writes 4 characters for each started group of 3 bytes, and EVP_EncodeBlock adds a
  // terminating NUL. "user:pass" has 9 bytes: 4 * (11 / 3) + 1 = 13, of which the returned length
  // counts 12.
  std::vector<unsigned char> encoded(4 * ((credentials.size() + 2) / 3) + 1);
  const int length =
      EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(credentials.data()),
                      static_cast<int>(credentials.size()));
  return "Basic " + std::string(reinterpret_cast<const char*>(encoded.data()),
                                static_cast<std::size_t>(length));
}

// nullopt for a proxy of a kind that cannot tunnel a feed (socks and the like).
std::optional<ProxyServer> parseProxy(std::string_view address) {
  std::string_view rest = trim(address);
  ProxyServer proxy;
  if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) {
    const std::string kind = lower(rest.substr(0, scheme));
    if (kind != "http" && kind != "https") return std::nullopt;
    proxy.tls = kind == "https";
    rest.remove_prefix(scheme + 3);
  }
  rest = rest.substr(0, rest.find('/'));
  // The last "@" ends the user info, so an unescaped "@" in the password does not cut it short.
  // The user info must go before the address reaches parseFeedUrl.
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
    proxy.authorization = basicAuthorization(rest.substr(0, at));
    rest.remove_prefix(at + 1);
  }
  // Reuse the feed address parser for host, port and IPv6 brackets; without a port 1080 for
  // http and 443 for https, as libcurl does.
  FeedUrl parsed = parseFeedUrl("ws://" + std::string(rest));
  proxy.host = parsed.host;
  // parseFeedUrl fills in 80 when no port is written, so the authority tells the two cases apart:
  // "proxy:80" ends with ":80" and keeps it, "proxy" does not and gets 1080, or 443 with TLS.
  proxy.port = parsed.authority.ends_with(":" + parsed.port) ? parsed.port
               : proxy.tls                                   ? "443"
                                                             : "1080";
  return proxy;
}

}  // namespace

EnvLookup processEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // The copy supplies the terminating NUL that a string_view does not promise.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

bool bypassesProxy(std::string_view host, std::string_view noProxy) {
  const std::string wanted = lower(host);
  while (!noProxy.empty()) {
    const auto comma = noProxy.find(',');
    std::string_view entry = trim(noProxy.substr(0, comma));
    noProxy = comma == std::string_view::npos ? std::string_view{} : noProxy.substr(comma + 1);
    if (entry == "*") return true;
    if (entry.starts_with('.')) entry.remove_prefix(1);
    // The host arrives without brackets, so "[::1]" in the list has to lose them to match.
    if (entry.starts_with('[') && entry.ends_with(']')) entry = entry.substr(1, entry.size() - 2);
    // An empty entry, as from "a,,b" or a lone ".", must not reach the suffix test, since every
    // host ends with the empty string.
    if (entry.empty()) continue;
    const std::string domain = lower(entry);
    if (wanted == domain) return true;
    // The character before the suffix must be a dot. For "example.com", "api.example.com" has one
    // at 15 - 11 - 1 = 3 and matches; "badexample.com" has "d" at 2 and does not.
    if (wanted.size() > domain.size() && wanted.ends_with(domain) &&
        wanted[wanted.size() - domain.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

std::optional<ProxyServer> proxyFor(const FeedUrl& url, const EnvLookup& env) {
  // Exemption comes first, so an unreadable proxy address cannot throw for a host that goes direct
  // anyway.
  if (auto noProxy = firstSet(env, {"no_proxy", "NO_PROXY"})) {
    if (bypassesProxy(url.host, *noProxy)) return std::nullopt;
  }
  std::optional<std::string> address =
      url.tls ? firstSet(env, {"https_proxy", "HTTPS_PROXY"}) : firstSet(env, {"http_proxy"});
  // Used only when the scheme's own variable is unset or empty. One that names an unsupported kind
  // of proxy leads to a direct connection, not to all_proxy.
  if (!address) address = firstSet(env, {"all_proxy", "ALL_PROXY"});
  if (!address) return std::nullopt;
  return parseProxy(*address);
}

}  // namespace pelaso::net
