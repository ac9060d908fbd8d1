/*
 * Decides whether a request to the loopback port may go on, from its Host, Origin, query and
 * cookies. check() tests the addresses first, then the secret: a page request with it in the query
 * is redirected to the same address without it, and other requests need it in the cookie. Whatever
 * matches neither gets the default Decision, which forbids. cookie() and entryUrl() write the
 * forms that check() reads back.
 */
#include "platform/browser/access_guard.h"

#include <sys/random.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace pelaso::platform::browser {
namespace {

std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  while (true) {
    const auto at = text.find(sep);
    // With no separator left, at is npos and substr takes the whole rest, so an empty text gives
    // one empty piece.
    out.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return out;
    text.remove_prefix(at + 1);
  }
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

AccessGuard::AccessGuard(std::string secret, int port) : secret_(std::move(secret)), port_(port) {
  // randomSecret() gives 48 characters, two for each of its 24 bytes, and so passes.
  if (secret_.size() < 32) throw std::invalid_argument("browser mode secret too short");
}

bool AccessGuard::hostAllowed(std::string_view host) const {
  const std::string port = ":" + std::to_string(port_);
  return host == "127.0.0.1" + port || host == "localhost" + port;
}

bool AccessGuard::originAllowed(std::string_view origin) const {
  const std::string port = ":" + std::to_string(port_);
  return origin == "http://127.0.0.1" + port || origin == "http://localhost" + port;
}

bool AccessGuard::matchesSecret(std::string_view value) const {
  if (value.size() != secret_.size()) return false;
  unsigned char diff = 0;  // no early exit: the time does not tell how much matched
  for (std::size_t i = 0; i < value.size(); ++i) {
    diff |= static_cast<unsigned char>(value[i] ^ secret_[i]);
  }
  return diff == 0;
}

AccessGuard::Decision AccessGuard::check(std::string_view host, std::string_view origin,
                                         std::string_view cookies, std::string_view path,
                                         std::string_view query, bool bridge) const {
  if (!hostAllowed(host)) return {};
  // The bridge needs an Origin that matches; a page request may come without one, but a foreign
  // one is refused.
  if (bridge ? !originAllowed(origin) : (!origin.empty() && !originAllowed(origin))) return {};

  if (!bridge && !query.empty()) {
    std::string rest;
    bool admitted = false;
    for (auto pair : split(query, '&')) {
      const auto eq = pair.find('=');
      // A bare k has no '=' and pair.substr(0, eq) is then the whole pair, hence the npos test
      // before eq + 1 is used. From a=1&k=SECRET&b=2 the rest is a=1&b=2; a wrong k stays in it
      // and the cookie decides.
      if (pair.substr(0, eq) == kSecretParam && eq != std::string_view::npos &&
          matchesSecret(pair.substr(eq + 1))) {
        admitted = true;
        continue;
      }
      if (!rest.empty()) rest += '&';
      rest += pair;
    }
    if (admitted) {
      return {Verdict::setCookieAndRedirect,
              std::string(path) + (rest.empty() ? "" : "?" + rest)};
    }
  }
  for (auto pair : split(cookies, ';')) {
    pair = trim(pair);
    const auto eq = pair.find('=');
    if (eq != std::string_view::npos && pair.substr(0, eq) == kCookieName &&
        matchesSecret(pair.substr(eq + 1))) {
      return {Verdict::allow, {}};
    }
  }
  return {};
}

std::string AccessGuard::cookie() const {
  return std::string(kCookieName) + "=" + secret_ + "; Path=/; HttpOnly; SameSite=Strict";
}

std::string AccessGuard::entryUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?" + kSecretParam + "=" + secret_;
}

std::string randomSecret() {
  std::array<unsigned char, 24> bytes{};
  // A short read counts as failure, so no zero bytes of the initial array end up in the secret.
  if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("no random source");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace pelaso::platform::browser
