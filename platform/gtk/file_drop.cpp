/*
 * Takes over drags from other programs that offer a text/uri-list, in three steps that follow
 * GTK's signals: motion accepts the drag, drop notes the position and asks for the data, and the
 * data's arrival calls the handler with the local paths. Each step asks isFileDrag first and
 * leaves other drags to the view. The steps share one DropState per view.
 */
#include "platform/gtk/file_drop.h"

#include <memory>

namespace pelaso::platform::gtk {
namespace {

constexpr const char* kUriList = "text/uri-list";

// x and y carry the position from onDrop to onReceived, since the data comes in a later signal.
struct DropState {
  FileDropHandler handler;
  GtkTargetList* targets;
  int x = 0, y = 0;
};

// A drag of files from outside the app (a file manager, the desktop).
bool isFileDrag(GtkWidget* widget, GdkDragContext* context, DropState* state) {
  if (gtk_drag_get_source_widget(context)) return false;  // started inside the page
  return gtk_drag_dest_find_target(widget, context, state->targets) != GDK_NONE;
}

gboolean onMotion(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                  gpointer data) {
  if (!isFileDrag(widget, context, static_cast<DropState*>(data))) return FALSE;
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;  // handled: the web view does not see the file
}

gboolean onDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                gpointer data) {
  auto* state = static_cast<DropState*>(data);
  if (!isFileDrag(widget, context, state)) return FALSE;
  state->x = x;
  state->y = y;
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(kUriList), time);
  return TRUE;
}

void onReceived(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data,
                guint, guint time, gpointer user) {
  auto* state = static_cast<DropState*>(user);
  if (!isFileDrag(widget, context, state)) return;
  // Keeps the web view's own handler, which would run after this one, from taking the data as
  // well.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  g_auto(GStrv) uris = gtk_selection_data_get_uris(data);
  auto paths = localPaths(uris);
  // Called even when no path was usable, with success false, so the source learns that the drag is
  // over. The FALSE tells it not to delete its data.
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  if (!paths.empty()) state->handler(state->x, state->y, std::move(paths));
}

}  // namespace

std::vector<std::string> localPaths(const char* const* uris) {
  std::vector<std::string> out;
  for (; uris && *uris; ++uris) {
    if (g_autofree char* path = g_filename_from_uri(*uris, nullptr, nullptr))
      out.emplace_back(path);
  }
  return out;
}

void enableFileDrop(GtkWidget* view, FileDropHandler handler) {
  auto* state = new DropState{std::move(handler), gtk_target_list_new(nullptr, 0)};
  gtk_target_list_add(state->targets, gdk_atom_intern_static_string(kUriList), 0, 0);
  // The widget owns the state; the signal handlers below hold only the bare pointer.
  g_object_set_data_full(
      G_OBJECT(view), "pelaso-file-drop", state, +[](gpointer data) {
        auto* s = static_cast<DropState*>(data);
        gtk_target_list_unref(s->targets);
        delete s;
      });
  g_signal_connect(view, "drag-motion", G_CALLBACK(onMotion), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(onDrop), state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(onReceived), state);
}

}  // namespace pelaso::platform::gtk
