// Who may use the browser mode's loopback port: only a page that holds this run's secret (first
// as ?k=<secret>, then as an HttpOnly cookie), addressed by the loopback name and port, and for the
// bridge socket only from the page's own origin.
#pragma once

#include <string>
#include <string_view>

namespace pelaso::platform::browser {

inline constexpr const char* kSecretParam = "k";
inline constexpr const char* kCookieName = "pelaso_k";

class AccessGuard {
 public:
  enum class Verdict { allow, setCookieAndRedirect, forbid };
  struct Decision {
    Verdict verdict = Verdict::forbid;
    std::string location;  // for setCookieAndRedirect: the same address without the secret
  };

  AccessGuard(std::string secret, int port);

  // host: the Host header; origin: the Origin header ("" when absent); cookies: the Cookie
  // header; query: the raw query without "?"; bridge: a request for the bridge socket.
  Decision check(std::string_view host, std::string_view origin, std::string_view cookies,
                 std::string_view path, std::string_view query, bool bridge) const;

  // The Set-Cookie value that admits the page.
  std::string cookie() const;
  // The page's address with the secret, to hand to a browser.
  std::string entryUrl() const;

 private:
  bool hostAllowed(std::string_view host) const;
  bool originAllowed(std::string_view origin) const;
  bool matchesSecret(std::string_view value) const;

  std::string secret_;
  int port_;
};

// A fresh random secret (hex) from the system's source.
std::string randomSecret();

}  // namespace pelaso::platform::browser
