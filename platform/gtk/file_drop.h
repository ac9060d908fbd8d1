// Files dropped on the window reach the page as absolute local paths (event "files:drop"); the
// web view's own handling of dropped files (opening them) is switched off. Drags that start
// inside the page stay the web view's.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

namespace pelaso::platform::gtk {

using FileDropHandler = std::function<void(int x, int y, std::vector<std::string> paths)>;

// Keeps the handler for as long as the widget lives.
void enableFileDrop(GtkWidget* view, FileDropHandler handler);

// Local paths of a text/uri-list; entries that are not local files are left out.
std::vector<std::string> localPaths(const char* const* uris);

}  // namespace pelaso::platform::gtk
