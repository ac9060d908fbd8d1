/*
 * Decides whether a request to the local server is answered. allows() runs the checks in order:
 * the Host must name this machine and port, the Origin must fit the target, and then the target
 * decides whether the secret is needed and where it may come from. entryUrl() builds the address
 * that carries the secret, and withoutSecret() removes it from a query.
 */
#include "platform/browser/access_guard.h"

#include <stdexcept>
#include <vector>

namespace pelaso::platform::browser {
namespace {

// The pieces are views into `text`, which must outlive them. Empty pieces are kept, and empty text
// gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  while (true) {
    const auto at = text.find(sep);
    out.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return out;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

AccessGuard::AccessGuard(std::string secret, int port) : secret_(std::move(secret)), port_(port) {
  if (secret_.size() < 32) throw std::invalid_argument("browser mode secret too short");
}

// The port is required and the match is exact. A foreign name that resolves to this machine
// arrives with its own Host value and is refused.
bool AccessGuard::hostAllowed(std::string_view host) const {
  const std::string port = ":" + std::to_string(port_);
  return host == "127.0.0.1" + port || host == "localhost" + port;
}

bool AccessGuard::originAllowed(std::string_view origin) const {
  const std::string port = ":" + std::to_string(port_);
  return origin == "http://127.0.0.1" + port || origin == "http://localhost" + port;
}

bool AccessGuard::matchesSecret(std::string_view value) const {
  return loopback::sameSecret(value, secret_);
}

// Names and values are compared as sent, without percent-decoding. A wrong value does not end the
// search, so a later pair can still match.
bool AccessGuard::queryHasSecret(std::string_view query) const {
  for (auto pair : split(query, '&')) {
    const auto eq = pair.find('=');
    if (eq != std::string_view::npos && pair.substr(0, eq) == kSecretParam &&
        matchesSecret(pair.substr(eq + 1))) {
      return true;
    }
  }
  return false;
}

// A page address of this very port whose query holds the secret ("#..." never reaches a server).
bool AccessGuard::refererHasSecret(std::string_view referer) const {
  const std::string port = ":" + std::to_string(port_) + "/";
  for (std::string_view origin : {"http://127.0.0.1", "http://localhost"}) {
    const std::string prefix = std::string(origin) + port;
    if (referer.substr(0, prefix.size()) != prefix) continue;
    const auto question = referer.find('?');
    return question != std::string_view::npos && queryHasSecret(referer.substr(question + 1));
  }
  return false;
}

bool AccessGuard::allows(Target target, std::string_view host, std::string_view origin,
                         std::string_view referer, std::string_view query) const {
  if (!hostAllowed(host)) return false;
  // The bridge needs a matching Origin. Other targets may come without one, since browsers leave
  // it out of ordinary GET requests, but one that is present must match.
  if (target == Target::bridge ? !originAllowed(origin)
                               : (!origin.empty() && !originAllowed(origin))) {
    return false;
  }
  switch (target) {
    case Target::file:
      return true;
    case Target::page:
    case Target::bridge:
      return queryHasSecret(query);
    case Target::service:
      // Requests made by the page need not repeat the secret when their Referer, the page's
      // address, holds it.
      return queryHasSecret(query) || refererHasSecret(referer);
  }
  return false;
}

std::string AccessGuard::entryUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?" + kSecretParam + "=" + secret_;
}

std::string withoutSecret(std::string_view query) {
  std::string rest;
  for (auto pair : split(query, '&')) {
    // Without "=" the whole piece is the name, so a bare parameter is dropped too, as is each
    // repeat.
    if (pair.substr(0, pair.find('=')) == kSecretParam) continue;
    if (!rest.empty()) rest += '&';
    rest += pair;
  }
  return rest;
}

}  // namespace pelaso::platform::browser
