#include "platform/glib/main_thread.h"

#include <glib.h>

#include <memory>

namespace pelaso::platform::glib {

void runOnMain(std::function<void()> fn) {
  // Always queued, never run in place: g_main_context_invoke would run it on the calling worker
  // whenever the loop is not running, and work for the GTK thread must stay on it. Sources of the
  // same priority run in the order they were added, so events keep their order.
  auto task = std::make_unique<std::function<void()>>(std::move(fn));
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      task.release(), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

}  // namespace pelaso::platform::glib
