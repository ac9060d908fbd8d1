#include "platform/content_policy.h"

namespace pelaso::platform {

std::string pageContentPolicy(std::string_view mediaOrigin, std::string_view socketOrigin) {
  auto with = [](std::string_view origin) {
    return origin.empty() ? std::string() : " " + std::string(origin);
  };
  // No inline style either: the built page writes no style attribute into markup, and the
  // templates' style bindings set element.style, which the policy does not govern.
  return "default-src 'none'; script-src 'self'; style-src 'self'; "
         "img-src 'self' data:; media-src 'self' data:" +
         with(mediaOrigin) + "; font-src 'self'; connect-src 'self'" + with(socketOrigin) +
         "; frame-src 'none'; child-src 'none'; worker-src 'none'; object-src 'none'; "
         "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

}  // namespace pelaso::platform
