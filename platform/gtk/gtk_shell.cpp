/*
 * Runs the desktop application from start to teardown around one GTK window holding one web view.
 * run registers the application and blocks in its main loop; the first command line creates the
 * window, bridge and dialogs and then calls onStartup, while later ones just call
 * onSecondInstance. Calls from the page travel through the bridge to onCall, and events go back
 * through emit. Load events drive the bridge, the recovery and the single onPageLoaded call. The
 * pointers shared by these callbacks are changed on the main thread, and run clears them after the
 * loop ends.
 */
#include "platform/gtk/gtk_shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/content_policy.h"
#include "platform/dialogs.h"
#include "platform/glib/main_thread.h"
#include "platform/gtk/file_drop.h"
#include "platform/gtk/gtk_dialogs.h"
#include "platform/gtk/navigation_policy.h"
#include "platform/gtk/page_bridge.h"
#include "platform/gtk/page_recovery.h"
#include "platform/gtk/scheme_handler.h"
#include "platform/gtk/web_footprint.h"
#include "platform/paths.h"

namespace pelaso::platform {
namespace {

using glib::runOnMain;

// One run of the shell: the application, its window and web view. Lives on the GTK main thread;
// the ShellContext methods hop there from any thread.
class GtkShell final : public Shell, public ShellContext {
 public:
  std::optional<std::string> run(const ShellOptions& options) override;

  void show() override {
    runOnMain([this] {
      // Checked when the work runs, not when it is posted: the window is null before createWindow
      // and again after run has cleaned up.
      if (window_) gtk_window_present(GTK_WINDOW(window_));
    });
  }
  void unminimise() override {
    runOnMain([this] {
      if (window_) gtk_window_deiconify(GTK_WINDOW(window_));
    });
  }
  void quit() override {
    // At low priority, so the answer to the page's own Quit call still goes out first.
    runOnMain([this] {
      g_idle_add_full(
          G_PRIORITY_LOW,
          +[](gpointer self) -> gboolean {
            // app_ is read when the idle runs, since the application may have gone by then.
            if (auto* app = static_cast<GtkShell*>(self)->app_) {
              g_application_quit(G_APPLICATION(app));
            }
            return G_SOURCE_REMOVE;
          },
          this, nullptr);
    });
  }
  void setTitle(std::string title) override {
    runOnMain([this, title = std::move(title)] {
      if (window_) gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
    });
  }
  Dialogs* dialogs() override { return dialogs_.get(); }
  void emit(std::string name, std::optional<std::string> payloadJson) override {
    runOnMain([this, name = std::move(name), payload = std::move(payloadJson)]() mutable {
      if (bridge_) bridge_->emit(std::move(name), std::move(payload));
    });
  }

 private:
  static int onCommandLine(GApplication*, GApplicationCommandLine* cmdline, gpointer self);
  static void onShutdown(GApplication*, gpointer self);
  void createWindow();
  WebKitWebContext* createContext();
  void enableAutomation(WebKitWebContext* context);
  void schedulePageLoaded(guint delayMs);
  void cancelPageLoaded();

  // Borrowed from run's caller, not copied; the callbacks read it for as long as run lasts.
  const ShellOptions* options_ = nullptr;
  GtkApplication* app_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<gtk::SchemeHandler> scheme_;
  std::unique_ptr<gtk::PageBridge> bridge_;
  std::unique_ptr<Dialogs> dialogs_;
  gtk::PageRecovery recovery_;
  // Set by the first command line. It separates the real start from later launches, and tells
  // onShutdown whether there is a start to undo.
  bool started_ = false;
  guint pageLoadedSource_ = 0;  // the pending onPageLoaded: its idle, or the time limit before it
  // Stays true after the first run, so reloading the page or recovering it does not call
  // onPageLoaded again.
  bool pageLoadedRan_ = false;
};

// Work that waits for the page runs this long after start at the latest.
constexpr guint kPageLoadedLimitMs = 10000;

// (Re)schedules onPageLoaded: at low priority, after pending redraws, when delayMs is 0.
void GtkShell::schedulePageLoaded(guint delayMs) {
  // Example: start sets a timer for 10000 ms; if the page finishes loading after 2000 ms, that
  // timer is cancelled and an idle takes its place. If it does not finish, the timer itself makes
  // the call. Whichever runs first blocks later scheduling.
  if (pageLoadedRan_ || !options_->onPageLoaded) return;
  cancelPageLoaded();
  auto run = +[](gpointer data) -> gboolean {
    auto* self = static_cast<GtkShell*>(data);
    // Both fields are updated before the callback runs. The source ends by returning
    // G_SOURCE_REMOVE, so its id must no longer be there for cancelPageLoaded to remove, and a
    // nested schedule must see that the call has been made.
    self->pageLoadedSource_ = 0;
    self->pageLoadedRan_ = true;
    self->options_->onPageLoaded();
    return G_SOURCE_REMOVE;
  };
  pageLoadedSource_ = delayMs == 0 ? g_idle_add_full(G_PRIORITY_LOW, run, this, nullptr)
                                   : g_timeout_add(delayMs, run, this);
}

void GtkShell::cancelPageLoaded() {
  // GLib source ids are greater than zero, so 0 stands for nothing pending.
  if (pageLoadedSource_ != 0) g_source_remove(pageLoadedSource_);
  pageLoadedSource_ = 0;
}

// Blocks until the application quits. Returns an error text when the display or the registration
// fails, and nullopt after a normal run, including one that merely handed its launch to a running
// instance.
std::optional<std::string> GtkShell::run(const ShellOptions& options) {
  options_ = &options;
  g_set_prgname(options.programName.c_str());
  g_set_application_name(options.title.c_str());
  // Unlike gtk_init, this reports a missing display instead of ending the process, so the caller
  // gets the text.
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::string("cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)");
  }
  app_ = gtk_application_new(options.appId.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE);
  g_signal_connect(app_, "command-line", G_CALLBACK(&GtkShell::onCommandLine), this);
  g_signal_connect(app_, "shutdown", G_CALLBACK(&GtkShell::onShutdown), this);

  GError* error = nullptr;
  // Registering before g_application_run gives a failure back as an error that can be returned to
  // the caller.
  if (!g_application_register(G_APPLICATION(app_), nullptr, &error)) {
    std::string text = std::string("cannot register the application: ") + error->message;
    g_error_free(error);
    g_object_unref(app_);
    app_ = nullptr;
    return text;
  }
  // A desktop logout or kill ends the app the same way as Quit, so shutdown still cleans up.
  std::vector<guint> signalSources;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // GLib calls this handler from the main loop, not in signal context, so it may call
    // GApplication functions.
    signalSources.push_back(g_unix_signal_add(
        signal,
        +[](gpointer app) -> gboolean {
          g_application_quit(G_APPLICATION(app));
          // Keeps the source installed, so the id is still valid when run removes it after the
          // loop.
          return G_SOURCE_CONTINUE;
        },
        app_));
  }
  // Arguments are read by the process entry; the primary instance only needs to know it was run.
  char program[] = "pelaso-chat";
  char* argv[] = {program, nullptr};
  g_application_run(G_APPLICATION(app_), 1, argv);
  for (guint source : signalSources) g_source_remove(source);
  cancelPageLoaded();  // quit before the page loaded: what waited for it never starts

  dialogs_.reset();  // answers a dialog still open as cancelled
  bridge_.reset();
  // The window is null when this process did not become the primary instance. The container holds
  // the view, so destroying the window takes the view with it and both pointers are cleared
  // together.
  if (window_) gtk_widget_destroy(window_);
  window_ = nullptr;
  view_ = nullptr;
  g_object_unref(app_);
  app_ = nullptr;
  // Kept until the window and view are destroyed, because it was installed on the context that
  // view uses.
  scheme_.reset();
  return std::nullopt;
}

int GtkShell::onCommandLine(GApplication* app, GApplicationCommandLine* cmdline, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  // True for a launch forwarded from another process; started_ also catches a repeated local one.
  if (g_application_command_line_get_is_remote(cmdline) || self->started_) {
    // A second launch: the running instance comes forward; the launch's arguments are not used.
    if (self->options_->onSecondInstance) self->options_->onSecondInstance();
    return 0;
  }
  self->started_ = true;
  g_application_hold(app);  // a hidden window must not end the application
  self->createWindow();
  self->dialogs_ = gtk::makeGtkDialogs([self] { return GTK_WINDOW(self->window_); });
  // onStartup receives the shell as its context, so the window, bridge and dialogs must exist by
  // now; before the line above, dialogs() would return null.
  if (self->options_->onStartup) self->options_->onStartup(*self);
  self->schedulePageLoaded(kPageLoadedLimitMs);
  return 0;
}

void GtkShell::onShutdown(GApplication* app, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  if (!self->started_) return;
  if (self->options_->onShutdown) self->options_->onShutdown();
  // Balances the hold taken at the first command line. The early return above skips it when that
  // hold was never taken.
  g_application_release(app);
}

WebKitWebContext* GtkShell::createContext() {
  auto data = userDataDir().value_or(".") / options_->programName / "webview";
  auto cache = userCacheDir().value_or(".") / options_->programName / "webview";
  // Without its own data folders the view forgets local storage between runs.
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = gtk::makeLeanWebContext(manager);
  g_object_unref(manager);
  scheme_ = std::make_unique<gtk::SchemeHandler>(options_->fallback,
                                                 pageContentPolicy(options_->mediaOrigin));
  // Installed while the context has no view yet, so the handler is in place before the first load.
  scheme_->install(context);
  if (options_->automation) enableAutomation(context);
  return context;
}

void GtkShell::enableAutomation(WebKitWebContext* context) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(
      context, "automation-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
        auto* self = static_cast<GtkShell*>(data);
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, self->options_->programName.c_str());
        webkit_application_info_set_version(info, 1, 0, 0);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                           // Hands the session the view that already exists, so automation drives
                           // the application's own page and no second one is opened.
                           return static_cast<GtkShell*>(data)->view_;
                         }),
                         self);
      }),
      this);
}

void GtkShell::createWindow() {
  WebKitWebContext* context = createContext();
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The bridge gets the content manager before the view is built around it, and is attached to the
  // view afterwards.
  bridge_ = std::make_unique<gtk::PageBridge>(content, [this](PageCall call) {
    if (options_->onCall) {
      options_->onCall(std::move(call));
    } else {
      // With no onCall set, the page still gets a reply.
      call.reply({false, "host tidak tersedia"});
    }
  });

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  gtk::limitFootprint(settings);

  // The context, content manager and automation flag can be set at construction only, so they are
  // passed to g_object_new.
  view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, "settings",
      settings, "is-controlled-by-automation", options_->automation, nullptr));
  // The view took its own references, so the ones from creation are dropped here.
  g_object_unref(settings);
  g_object_unref(content);
  g_object_unref(context);
  bridge_->attach(view_);
  gtk::enforceNavigationPolicy(view_, options_->openInBrowser);

  const auto& bg = options_->background;
  // Channels from 0 to 255 become the 0 to 1 range GDK expects; 51 becomes 0.2.
  GdkRGBA rgba{bg.r / 255.0, bg.g / 255.0, bg.b / 255.0, bg.a / 255.0};
  webkit_web_view_set_background_color(view_, &rgba);
  g_signal_connect(view_, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     auto* self = static_cast<GtkShell*>(data);
                     if (event == WEBKIT_LOAD_STARTED) self->bridge_->pageLoading();
                     // WebKit also reports a finished load after a failed one, so onPageLoaded
                     // means that loading ended, not that it succeeded.
                     if (event == WEBKIT_LOAD_FINISHED) {
                       self->recovery_.pageLoaded();
                       self->schedulePageLoaded(0);
                     }
                   }),
                   this);
  // The page's process ended (a crash, the memory limit): show the page again. The session lives
  // in this process, so the page comes back signed in.
  g_signal_connect(
      view_, "web-process-terminated",
      G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
        auto* self = static_cast<GtkShell*>(data);
        self->bridge_->pageLoading();  // nobody listens until the page is back
        self->recovery_.pageEnded([self] {
          // The view is looked up when this callback runs; after run's cleanup it is null and
          // nothing is loaded.
          if (self->view_) webkit_web_view_load_uri(self->view_, gtk::kPageUri);
        });
      }),
      this);
  // The page is the whole user interface: no context menu of the engine's own.
  g_signal_connect(view_, "context-menu",
                   G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer) -> gboolean { return TRUE; }),
                   nullptr);
  if (options_->automation) {
    g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                       static_cast<GtkShell*>(data)->quit();
                     }),
                     this);
  }

  window_ = gtk_application_window_new(app_);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, options_->title.c_str());
  gtk_window_set_default_size(window, options_->width, options_->height);
  GdkGeometry hints{};
  hints.min_width = options_->minWidth;
  hints.min_height = options_->minHeight;
  // The mask makes GTK read the two minimum fields and ignore the zeroed rest.
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  if (!options_->iconPng.empty()) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    // Closing completes the decoding, so the pixbuf is asked for after both steps succeed. If
    // either fails, the window keeps its default icon. The loader owns the pixbuf and the window
    // takes its own reference, so the loader can be released below.
    if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(options_->iconPng.data()),
                                options_->iconPng.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
      gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader));
    }
    g_object_unref(loader);
  }
  if (options_->hideOnClose) {
    g_signal_connect(window_, "delete-event",
                     G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer) -> gboolean {
                       gtk_widget_hide(widget);
                       // Stops GTK's default handler, which would destroy the window. The page
                       // keeps running and show() can bring the window back.
                       return TRUE;
                     }),
                     nullptr);
  }
  gtk::enableFileDrop(GTK_WIDGET(view_), [this](int x, int y, std::vector<std::string> paths) {
    // Called before the paths are moved into the payload below; after that the vector no longer
    // holds them.
    if (options_->onFilesDropped) options_->onFilesDropped(paths);
    nlohmann::json payload = {{"x", x}, {"y", y}, {"paths", std::move(paths)}};
    // Linux file names need not be valid UTF-8, and dump throws on such bytes by default. With
    // replace, a stray byte such as 0xFF becomes U+FFFD in the event, while onFilesDropped has
    // received the original bytes.
    bridge_->emit("files:drop",
                  payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  });
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));
  // Loading starts once the handlers are connected and the bridge is attached, so they see the
  // first load from its beginning. A hidden start loads the page too.
  webkit_web_view_load_uri(view_, gtk::kPageUri);
  if (!options_->startHidden) gtk_window_present(window);
}

}  // namespace

std::unique_ptr<Shell> makeGtkShell() { return std::make_unique<GtkShell>(); }

}  // namespace pelaso::platform
