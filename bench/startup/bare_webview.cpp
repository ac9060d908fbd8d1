// The floor for the start-up benchmark: a plain GTK window with one WebKitWebView showing the same
// built page as pelaso-chat, served from frontend/dist on disk under the same custom scheme (the
// page's absolute /assets/ paths rule out file://). Nothing else: no bridge, no data folders.
//   bare_webview DIST_DIR [--automation]
// With --automation, WebKitWebDriver can attach to it (app name "bare-webview"), exactly as it
// attaches to pelaso-chat, so both are measured the same way.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/gtk/web_footprint.h"

namespace {

constexpr const char* kScheme = "pelaso";
constexpr const char* kPage = "pelaso://app/index.html";

// Answers pelaso://app/<path> with the file <root>/<path>.
void serveFile(WebKitURISchemeRequest* request, gpointer rootDir) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  if (path.find("..") != std::string::npos) path = "/missing";
  std::string file = std::string(static_cast<const char*>(rootDir)) + path;

  g_autofree gchar* bytes = nullptr;
  gsize length = 0;
  g_autoptr(GError) error = nullptr;
  if (!g_file_get_contents(file.c_str(), &bytes, &length, &error)) {
    webkit_uri_scheme_request_finish_error(request, error);
    return;
  }
  g_autofree gchar* type = g_content_type_guess(file.c_str(), nullptr, 0, nullptr);
  g_autofree gchar* mime = g_content_type_get_mime_type(type);
  g_autoptr(GInputStream) body = g_memory_input_stream_new_from_data(
      g_steal_pointer(&bytes), static_cast<gssize>(length), g_free);
  webkit_uri_scheme_request_finish(request, body, static_cast<gint64>(length), mime);
}

WebKitWebView* createdView = nullptr;

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "bare-webview");
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer) { return createdView; }),
                   nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIST_DIR [--automation]\n", argv[0]);
    return 2;
  }
  const bool automation = argc > 2 && std::string_view(argv[2]) == "--automation";
  // As the product does first thing: WebKit's machine-wide memory watcher stays off.
  ::setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", 0);
  gtk_init(&argc, &argv);

  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(nullptr);
  WebKitWebContext* context = pelaso::platform::gtk::makeLeanWebContext(data);
  g_object_unref(data);
  webkit_web_context_register_uri_scheme(context, kScheme, &serveFile, argv[1], nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(&onAutomationStarted), nullptr);
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare webview");
  gtk_window_set_default_size(GTK_WINDOW(window), 1180, 760);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  createdView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                             "is-controlled-by-automation", automation, nullptr));
  g_signal_connect(
      createdView, "close",
      G_CALLBACK(+[](WebKitWebView*, gpointer w) { gtk_widget_destroy(GTK_WIDGET(w)); }), window);
  pelaso::platform::gtk::limitFootprint(webkit_web_view_get_settings(createdView));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(createdView));
  webkit_web_view_load_uri(createdView, kPage);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
