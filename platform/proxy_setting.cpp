#include "platform/proxy_setting.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace pelaso::platform {
namespace {

// The entries of a list separated by ';', ',' or blanks.
std::vector<std::string_view> entries(std::string_view list) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i == list.size() || list[i] == ';' || list[i] == ',' ||
        std::isspace(static_cast<unsigned char>(list[i]))) {
      if (i > start) out.push_back(list.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// An HTTP proxy's address with its scheme: the setting names these without one.
std::string httpProxy(std::string_view address) {
  if (address.find("://") != std::string_view::npos) return std::string(address);
  return "http://" + std::string(address);
}

// "10.*", "192.168.*", "192.168.1.*" as CIDR ("10.0.0.0/8"); nullopt for anything else.
std::optional<std::string> ipv4Prefix(std::string_view entry) {
  if (!entry.ends_with(".*")) return std::nullopt;
  entry.remove_suffix(2);
  std::string network;
  int parts = 0;
  for (;;) {
    const auto dot = entry.find('.');
    const std::string_view part = entry.substr(0, dot);
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoi(std::string(part)) > 255 || ++parts > 3) {
      return std::nullopt;
    }
    network += (parts > 1 ? "." : "") + std::string(part);
    if (dot == std::string_view::npos) break;
    entry.remove_prefix(dot + 1);
  }
  for (int i = parts; i < 4; ++i) network += ".0";
  return network + "/" + std::to_string(parts * 8);
}

// One bypass entry as a no_proxy entry; nullopt for one that has none.
std::optional<std::string> noProxyEntry(std::string_view entry) {
  if (const auto scheme = entry.find("://"); scheme != std::string_view::npos) {
    entry.remove_prefix(scheme + 3);
  }
  const std::string text = lower(entry);
  if (text == "<local>") return "localhost";
  if (text == "*") return "*";
  if (auto network = ipv4Prefix(text)) return network;
  std::string_view name = text;
  if (name.starts_with("*.")) name.remove_prefix(1);  // ".domain": the domain's hosts
  // Other wildcards (and "<-loopback>") have no form in the variables.
  if (name.find_first_of("*<>") != std::string_view::npos || name.empty()) return std::nullopt;
  return std::string(name);
}

}  // namespace

std::vector<ProxyVariable> proxyVariablesFor(std::string_view proxy, std::string_view bypass) {
  std::optional<std::string> http, https, all;
  for (auto entry : entries(proxy)) {
    const auto equals = entry.find('=');
    if (equals == std::string_view::npos) {
      // One proxy for every protocol.
      if (!http) http = httpProxy(entry);
      if (!https) https = httpProxy(entry);
      continue;
    }
    const std::string kind = lower(entry.substr(0, equals));
    const std::string_view address = entry.substr(equals + 1);
    if (address.empty()) continue;
    if (kind == "http") http = httpProxy(address);
    if (kind == "https") https = httpProxy(address);
    // Windows speaks SOCKS 4 to it, for what has no proxy of its own.
    if (kind == "socks") all = "socks4://" + std::string(address);
  }
  if (!http && !https && !all) return {};

  std::vector<ProxyVariable> out;
  if (http) out.push_back({"http_proxy", *http});
  if (https) out.push_back({"https_proxy", *https});
  if (all) out.push_back({"all_proxy", *all});
  std::vector<std::string> skipped{"localhost", "127.0.0.1", "::1"};
  for (auto entry : entries(bypass)) {
    if (auto name = noProxyEntry(entry);
        name && std::find(skipped.begin(), skipped.end(), *name) == skipped.end()) {
      skipped.push_back(*name);
    }
  }
  std::string list;
  for (const auto& name : skipped) list += (list.empty() ? "" : ",") + name;
  // "*" works only alone: nothing goes through the proxy.
  if (std::find(skipped.begin(), skipped.end(), "*") != skipped.end()) list = "*";
  out.push_back({"no_proxy", list});
  return out;
}

}  // namespace pelaso::platform
