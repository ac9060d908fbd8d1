// Linux: the GLib main loop on the default context, where the desktop's services call back.
#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <vector>

#include "platform/browser/main_loop.h"
#include "platform/glib/main_thread.h"

namespace pelaso::platform::browser {

struct MainLoop::Impl {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
};

MainLoop::MainLoop() : impl_(std::make_unique<Impl>()) {}

MainLoop::~MainLoop() { g_main_loop_unref(impl_->loop); }

void MainLoop::run() {
  std::vector<guint> signals;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    signals.push_back(g_unix_signal_add(
        sig,
        +[](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_CONTINUE;
        },
        impl_->loop));
  }
  g_main_loop_run(impl_->loop);
  for (guint s : signals) g_source_remove(s);
}

void MainLoop::post(std::function<void()> fn) { glib::runOnMain(std::move(fn)); }

void MainLoop::quit() {
  // At a low priority: the work queued before (at the default one) runs first.
  GMainLoop* loop = g_main_loop_ref(impl_->loop);
  g_idle_add_full(
      G_PRIORITY_LOW,
      +[](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
      },
      loop, +[](gpointer data) { g_main_loop_unref(static_cast<GMainLoop*>(data)); });
}

}  // namespace pelaso::platform::browser
