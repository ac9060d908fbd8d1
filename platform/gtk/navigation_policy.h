// What the web view may show: the app's own page in the main frame and nothing in sub-frames. A
// web link the user follows, or one opened as a new window, goes to the system browser instead;
// every other navigation is refused.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

namespace pelaso::platform::gtk {

// The app's page document: pelaso://app/ or pelaso://app/index.html, with any query or fragment.
// Other files of the same origin (the service's media) are no page the window may become.
bool isAppPage(std::string_view uri);

enum class Navigation { show, openInBrowser, refuse };

// How a navigation to `uri` is handled. followed: the user clicked a link, or the page asked for
// a new window (window.open, target=_blank) on the user's click; a script moving the page, or
// clicking a link by itself, does not follow anything.
Navigation judgeNavigation(std::string_view uri, bool followed);

// Holds `view` to the rules above. openInBrowser runs on the GTK thread and must not block.
void enforceNavigationPolicy(WebKitWebView* view, std::function<void(std::string)> openInBrowser);

}  // namespace pelaso::platform::gtk
