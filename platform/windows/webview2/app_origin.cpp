/*
 * Decides what the window may do with an address by comparing text alone. judgeNavigation asks
 * isAppPage first, which builds on appTarget, the one place where the origin is matched. An
 * address that fits neither the page nor a followed outside web link is refused.
 */
#include "platform/windows/webview2/app_origin.h"

#include <algorithm>
#include <cctype>

namespace pelaso::platform::webview2 {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// An absolute http or https address with something after the slashes.
bool isWebAddress(std::string_view uri) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (startsWithNoCase(uri, scheme) && uri.size() > scheme.size()) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> appTarget(std::string_view uri) {
  // The origin itself, then "/", "?", "#" or the end: "https://app.pelaso.invalid.evil/",
  // "https://app.pelaso.invalid:444/" and "https://user@app.pelaso.invalid/" are other places.
  if (!startsWithNoCase(uri, kAppOrigin)) return std::nullopt;
  std::string_view rest = uri.substr(kAppOrigin.size());
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
    return std::nullopt;
  }
  // The fragment goes first, so a "?" inside it is not taken for a query: "#a?b" leaves nothing
  // and becomes "/".
  if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  std::string target;
  target.reserve(rest.size() + 1);
  // A bare origin followed by "?x=1" becomes "/?x=1", so the target begins with "/" in each case.
  if (rest.empty() || rest.front() == '?') target.push_back('/');
  target.append(rest);
  return target;
}

bool isAppPage(std::string_view uri) {
  auto target = appTarget(uri);
  if (!target) return false;
  std::string_view path = *target;
  path = path.substr(0, path.find('?'));
  return path == "/" || path == "/index.html";
}

Navigation judgeNavigation(std::string_view uri, bool followed) {
  if (isAppPage(uri)) return Navigation::show;
  // Followed links to other files of the app's origin are refused here, since a browser could not
  // load them.
  if (followed && isWebAddress(uri) && !appTarget(uri)) return Navigation::openInBrowser;
  return Navigation::refuse;
}

}  // namespace pelaso::platform::webview2
