// The page's own origin in the WebView2 window and what the window may show. The page and every
// request of it are answered by the shell itself (WebResourceRequested) on one fixed https origin
// under the reserved .invalid domain, which no network can answer: one stable origin, so local
// storage survives restarts, and a secure context for the clipboard. Plain code, no Windows calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelaso::platform::webview2 {

inline constexpr std::string_view kAppOrigin = "https://app.pelaso.invalid";
inline constexpr std::string_view kPageUri = "https://app.pelaso.invalid/index.html";
// The filter of WebResourceRequested: everything on the app's origin.
inline constexpr std::string_view kAppFilter = "https://app.pelaso.invalid/*";

// The path and query of an address on the app's origin ("/api/files/a.jpg?x=1"; "/" for the bare
// origin), without its fragment; nullopt for any other origin, an address with user information
// or a port, or one that is not plain https.
std::optional<std::string> appTarget(std::string_view uri);

// The app's page document: the origin's "/" or "/index.html", with any query or fragment. Other
// files of the same origin (the service's media) are no page the window may become.
bool isAppPage(std::string_view uri);

enum class Navigation { show, openInBrowser, refuse };

// How a navigation of the main frame to `uri` is handled. followed: the user started it (a click
// on a link, a new window asked for on the user's click); a script moving the page on its own
// follows nothing.
Navigation judgeNavigation(std::string_view uri, bool followed);

}  // namespace pelaso::platform::webview2
