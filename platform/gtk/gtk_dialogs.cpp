#include "platform/gtk/gtk_dialogs.h"

#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/glib/main_thread.h"

namespace pelaso::platform::gtk {
namespace {

using glib::runOnMain;

// One question to the user; answered once, by the dialog or by the shutdown.
template <class T>
class Pending {
 public:
  std::future<T> future() { return promise_.get_future(); }
  void settle(T value) {
    std::lock_guard lock(mu_);
    // The first answer wins. A response that arrives after cancelAll is dropped here; without the
    // check a second set_value would throw std::future_error.
    if (settled_) return;
    settled_ = true;
    promise_.set_value(std::move(value));
  }
  void fail(std::string text) {
    std::lock_guard lock(mu_);
    if (settled_) return;
    settled_ = true;
    promise_.set_exception(std::make_exception_ptr(std::runtime_error(std::move(text))));
  }

 private:
  std::mutex mu_;
  bool settled_ = false;
  std::promise<T> promise_;
};

using PathsAnswer = Pending<std::vector<std::string>>;

std::vector<std::string> chosenPaths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = files; item != nullptr; item = item->next) {
    paths.emplace_back(static_cast<const char*>(item->data));  // local files only
  }
  // The caller owns both the list and its strings, so they are freed once each name has been
  // copied.
  g_slist_free_full(files, g_free);
  return paths;
}

// "*.jpg;*.png": one filter named by the whole text, matching each glob.
void addPatternFilter(GtkFileChooser* chooser, const std::string& pattern) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, pattern.c_str());
  std::string_view rest = pattern;
  while (true) {
    // Traced for "*.jpg; *.png": the first pass finds the semicolon at 5, adds "*.jpg" and leaves
    // " *.png"; the second finds none, takes the whole rest, trims it to "*.png" and ends the
    // loop.
    const auto semicolon = rest.find(';');
    std::string glob(rest.substr(0, semicolon));
    glob.erase(0, glob.find_first_not_of(' '));
    // For a blank piece the line above has already erased everything, and here npos + 1 wraps to
    // 0, which is a valid erase on an empty string. The piece is then skipped.
    glob.erase(glob.find_last_not_of(' ') + 1);
    if (!glob.empty()) gtk_file_filter_add_pattern(filter, glob.c_str());
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
}

// The user's Downloads folder (XDG's), or the home folder when none is set or it is missing: never
// the program's working folder, where GTK starts a save dialog otherwise.
std::string saveFolder() {
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (downloads != nullptr && g_file_test(downloads, G_FILE_TEST_IS_DIR)) return downloads;
  return g_get_home_dir();
}

// The defaults describe a single-file open dialog. An empty pattern adds no filter, and
// suggestedName is read for the save action alone.
struct Request {
  std::string title;
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  bool multiple = false;
  std::string pattern;
  std::string suggestedName;
};

class GtkDialogs final : public Dialogs {
 public:
  explicit GtkDialogs(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}

  ~GtkDialogs() override { cancelAll(); }

  void cancelAll() override {
    std::lock_guard lock(mu_);
    // Set under the same lock that guards registration, so a question is either in a set and
    // settled below, or sees the flag and returns without being shown.
    cancelled_ = true;
    // Entries are settled but not removed: a woken worker needs mu_ to erase its own entry, so the
    // sets do not change during these loops.
    for (const auto& pending : open_) pending->settle({});
    for (const auto& pending : reads_) pending->settle(std::nullopt);
  }

  std::vector<std::string> openFiles(const std::string& title) override {
    return ask({.title = title, .multiple = true});
  }

  std::string openFile(const std::string& title, const std::string& pattern) override {
    return first(ask({.title = title, .pattern = pattern}));
  }

  std::string saveFile(const std::string& title, const std::string& suggestedName) override {
    return first(ask(
        {.title = title, .action = GTK_FILE_CHOOSER_ACTION_SAVE, .suggestedName = suggestedName}));
  }

  // Returns nullopt when the clipboard holds no image or the shell is shutting down, and throws
  // when the image cannot be encoded as PNG.
  std::optional<std::string> clipboardImagePng() override {
    refuseMainThread();
    auto pending = std::make_shared<Pending<std::optional<std::string>>>();
    auto answer = pending->future();
    {
      std::lock_guard lock(mu_);
      if (cancelled_) return std::nullopt;
      reads_.insert(pending);
    }
    runOnMain([pending] {
      GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
      gtk_clipboard_request_image(
          clipboard,
          +[](GtkClipboard*, GdkPixbuf* image, gpointer data) {
            // Takes back the heap-allocated shared_ptr passed as user data, so it is freed on each
            // way out of the callback.
            std::unique_ptr<std::shared_ptr<Pending<std::optional<std::string>>>> owner(
                static_cast<std::shared_ptr<Pending<std::optional<std::string>>>*>(data));
            if (image == nullptr) {
              (*owner)->settle(std::nullopt);
              return;
            }
            gchar* buffer = nullptr;
            gsize size = 0;
            GError* error = nullptr;
            if (!gdk_pixbuf_save_to_buffer(image, &buffer, &size, "png", &error, nullptr)) {
              (*owner)->fail(error->message);
              g_error_free(error);
              return;
            }
            (*owner)->settle(std::string(buffer, size));
            g_free(buffer);
          },
          new std::shared_ptr<Pending<std::optional<std::string>>>(pending));
    });
    // Waits without holding mu_, because cancelAll needs that lock to settle this very answer.
    auto image = answer.get();
    std::lock_guard lock(mu_);
    reads_.erase(pending);
    return image;
  }

 private:
  static std::string first(std::vector<std::string> paths) {
    return paths.empty() ? std::string() : std::move(paths.front());
  }

  // Waiting here on the main thread would wait for ourselves.
  static void refuseMainThread() {
    if (g_main_context_is_owner(g_main_context_default())) {
      throw std::logic_error("file dialogs are asked from a worker, not the main loop");
    }
  }

  std::vector<std::string> ask(Request request) {
    refuseMainThread();
    auto pending = std::make_shared<PathsAnswer>();
    auto answer = pending->future();
    {
      std::lock_guard lock(mu_);
      if (cancelled_) return {};
      open_.insert(pending);
    }
    // show returns once the dialog is up; the answer comes later from its response handler, so the
    // main loop keeps running while the worker waits.
    runOnMain([this, request = std::move(request), pending] { show(request, pending); });
    auto paths = answer.get();  // rethrows a dialog that could not be shown
    std::lock_guard lock(mu_);
    open_.erase(pending);
    return paths;
  }

  // On the main loop.
  void show(const Request& request, const std::shared_ptr<PathsAnswer>& pending) {
    const bool save = request.action == GTK_FILE_CHOOSER_ACTION_SAVE;
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(request.title.c_str(), parent_ ? parent_() : nullptr,
                                    request.action, save ? "_Simpan" : "_Buka", "_Batal");
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    gtk_file_chooser_set_select_multiple(chooser, request.multiple);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (save) {
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      gtk_file_chooser_set_current_folder(chooser, saveFolder().c_str());
      gtk_file_chooser_set_current_name(chooser, request.suggestedName.c_str());
    }
    if (!request.pattern.empty()) addPatternFilter(chooser, request.pattern);
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkNativeDialog* self, gint response, gpointer data) {
          auto& answer = *static_cast<std::shared_ptr<PathsAnswer>*>(data);
          answer->settle(response == GTK_RESPONSE_ACCEPT ? chosenPaths(GTK_FILE_CHOOSER(self))
                                                         : std::vector<std::string>());
          g_object_unref(self);  // the reference of gtk_file_chooser_native_new
        }),
        new std::shared_ptr<PathsAnswer>(pending),
        +[](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<PathsAnswer>*>(data); },
        GConnectFlags(0));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  }

  std::function<GtkWindow*()> parent_;
  // Guards open_, reads_ and cancelled_.
  std::mutex mu_;
  std::set<std::shared_ptr<PathsAnswer>> open_;
  std::set<std::shared_ptr<Pending<std::optional<std::string>>>> reads_;  // clipboard reads
  bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<Dialogs> makeGtkDialogs(std::function<GtkWindow*()> parent) {
  return std::make_unique<GtkDialogs>(std::move(parent));
}

}  // namespace pelaso::platform::gtk
