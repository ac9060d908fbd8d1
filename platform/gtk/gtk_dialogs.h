// The system's file dialogs (GtkFileChooserNative: the desktop portal where there is one, GTK's
// own dialog otherwise) and the clipboard's image, for the window shell.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "platform/dialogs.h"

namespace pelaso::platform::gtk {

// parent: the window the dialogs belong to (nullptr for none), asked on the main loop.
// Construct and destroy on the main thread. Destroying answers every dialog still open as a
// cancel, so a worker waiting for one is never stranded after the main loop ended.
std::unique_ptr<Dialogs> makeGtkDialogs(std::function<GtkWindow*()> parent);

}  // namespace pelaso::platform::gtk
