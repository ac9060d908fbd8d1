// Who may use the browser mode's loopback port. The page is opened at its address with this run's
// secret (/?k=<secret>) and keeps it there; it sends the secret on the bridge socket's address
// (/__bridge?k=<secret>), and the browser sends it in the Referer of the page's own requests
// (pictures, files), which every answer keeps to the same origin (Referrer-Policy: same-origin).
// The secret is never a cookie: cookies are not tied to a port, so every other server on
// 127.0.0.1 that the browser visits would receive it. Only the loopback name and port are served,
// and the bridge socket only to the page's own origin.
#pragma once

#include <string>
#include <string_view>

#include "platform/loopback/run_secret.h"

namespace pelaso::platform::browser {

inline constexpr const char* kSecretParam = "k";

class AccessGuard {
 public:
  // What a request asks for.
  enum class Target {
    page,     // the page itself ("/", "/index.html")
    file,     // another file of the page (its code and styles, the same bytes as the executable's)
    service,  // anything else: the service's media through the session
    bridge,   // the bridge socket
  };

  AccessGuard(std::string secret, int port);

  // host, origin, referer: the request's headers ("" when absent); query: the raw query without
  // "?". The page and the bridge need the secret in their own address, the service's media in
  // the address or the Referer; a file of the page needs only the right Host and Origin.
  bool allows(Target target, std::string_view host, std::string_view origin,
              std::string_view referer, std::string_view query) const;

  // The page's address with the secret, to hand to a browser.
  std::string entryUrl() const;

 private:
  bool hostAllowed(std::string_view host) const;
  bool originAllowed(std::string_view origin) const;
  bool queryHasSecret(std::string_view query) const;
  bool refererHasSecret(std::string_view referer) const;
  bool matchesSecret(std::string_view value) const;

  std::string secret_;
  int port_;
};

// The query without the secret's parameter, so that it goes no further than this port.
std::string withoutSecret(std::string_view query);

// A fresh random secret (hex) from the system's source.
using loopback::randomSecret;

}  // namespace pelaso::platform::browser
