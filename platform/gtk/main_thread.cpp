/*
 * Moves the function to the heap and gives it to GLib's default main context, which runs it once
 * and then deletes it through the destroy notify.
 */
#include "platform/gtk/main_thread.h"

#include <glib.h>

#include <memory>

namespace pelaso::platform::gtk {

void runOnMain(std::function<void()> fn) {
  auto task = std::make_unique<std::function<void()>>(std::move(fn));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      task.release(), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace pelaso::platform::gtk
