#include "platform/gtk/navigation_policy.h"

#include <memory>

#include "platform/gtk/scheme_handler.h"

namespace pelaso::platform::gtk {
namespace {

bool isWebAddress(std::string_view uri) {
  g_autofree char* scheme = g_uri_parse_scheme(std::string(uri).c_str());
  return scheme &&
         (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0);
}

struct Policy {
  std::function<void(std::string)> openInBrowser;
};

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  const auto* policy = static_cast<const Policy*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // A navigation action does not say which frame it is for; the answer does. Only the main
    // frame's document may load: a frame inside the page never shows anything.
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_main_frame_main_resource(response)) {
      webkit_policy_decision_use(decision);
    } else {
      webkit_policy_decision_ignore(decision);
    }
    return TRUE;
  }
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  // Only the user's own click sends an address out: a script clicking a link, or opening a
  // window, on its own does not.
  const bool followed = webkit_navigation_action_is_user_gesture(action) &&
                        (newWindow || webkit_navigation_action_get_navigation_type(action) ==
                                          WEBKIT_NAVIGATION_TYPE_LINK_CLICKED);
  Navigation verdict = judgeNavigation(uri ? uri : "", followed);
  // A new window never opens inside the app, not even for its own page.
  if (newWindow && verdict == Navigation::show) verdict = Navigation::refuse;
  switch (verdict) {
    case Navigation::show:
      webkit_policy_decision_use(decision);
      break;
    case Navigation::openInBrowser:
      webkit_policy_decision_ignore(decision);
      if (policy->openInBrowser) policy->openInBrowser(uri);
      break;
    case Navigation::refuse:
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

}  // namespace

bool isAppPage(std::string_view uri) {
  GUri* parsed = g_uri_parse(std::string(uri).c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (!parsed) return false;
  const char* host = g_uri_get_host(parsed);
  const std::string_view path = g_uri_get_path(parsed);
  const bool page = g_ascii_strcasecmp(g_uri_get_scheme(parsed), kScheme) == 0 && host &&
                    g_str_equal(host, "app") && g_uri_get_userinfo(parsed) == nullptr &&
                    g_uri_get_port(parsed) == -1 && (path == "/" || path == "/index.html");
  g_uri_unref(parsed);
  return page;
}

Navigation judgeNavigation(std::string_view uri, bool followed) {
  if (isAppPage(uri)) return Navigation::show;
  if (followed && isWebAddress(uri)) return Navigation::openInBrowser;
  return Navigation::refuse;
}

void enforceNavigationPolicy(WebKitWebView* view, std::function<void(std::string)> openInBrowser) {
  // The view owns the policy: it lives exactly as long as the signal can fire.
  auto policy = std::make_unique<Policy>(Policy{std::move(openInBrowser)});
  Policy* raw = policy.get();
  g_object_set_data_full(
      G_OBJECT(view), "pelaso-navigation-policy", policy.release(),
      +[](gpointer data) { std::unique_ptr<Policy> owned(static_cast<Policy*>(data)); });
  g_signal_connect(view, "decide-policy", G_CALLBACK(&onDecidePolicy), raw);
  // window.open asks for a view here, not through decide-policy: the app never makes a second
  // one; a web address the user's click opened goes to the browser.
  g_signal_connect(
      view, "create",
      G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction* action, gpointer data) -> GtkWidget* {
        const auto* policy = static_cast<const Policy*>(data);
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (uri && webkit_navigation_action_is_user_gesture(action) &&
            judgeNavigation(uri, true) == Navigation::openInBrowser && policy->openInBrowser) {
          policy->openInBrowser(uri);
        }
        return nullptr;
      }),
      raw);
}

}  // namespace pelaso::platform::gtk
