// The GTK file dialogs in this process under the test display: a worker asks, the dialog shows on
// the main loop (which keeps running), and the answer the test gives reaches the worker.
#include "platform/gtk/gtk_dialogs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <future>
#include <thread>

#include "tests/support/temp_dir.h"

namespace pelaso::platform::gtk {
namespace {

using ::testing::ElementsAre;

class GtkDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display: run in desktop-session.sh";
    // Held for the whole test, as a running main loop holds it: work posted from a worker then
    // waits for this thread instead of running on the worker.
    acquired_ = g_main_context_acquire(nullptr);
    ASSERT_TRUE(acquired_);
    dialogs_ = makeGtkDialogs([] { return nullptr; });
  }
  void TearDown() override {
    dialogs_.reset();
    if (acquired_) g_main_context_release(nullptr);
  }

  // Runs the main loop until `fn` has finished on a worker, handing each dialog that shows up to
  // `answer` on the main loop, again on later turns until it says it answered.
  template <class T>
  T ask(std::function<T()> fn, std::function<bool(GtkFileChooserDialog*)> answer) {
    auto result = std::async(std::launch::async, std::move(fn));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
      g_main_context_iteration(nullptr, FALSE);
      // Once per dialog: a save dialog checks an accepted name before it closes.
      GtkFileChooserDialog* dialog = openDialog();
      if (dialog != nullptr && g_object_get_data(G_OBJECT(dialog), "answered") == nullptr) {
        const std::string title = gtk_window_get_title(GTK_WINDOW(dialog));
        if (answer(dialog)) {
          g_object_set_data(G_OBJECT(dialog), "answered", dialog);
          answered_.push_back(title);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
      ADD_FAILURE() << "the dialog never answered";
      dialogs_.reset();  // answers what is still open as a cancel
    }
    return result.get();
  }

  static GtkFileChooserDialog* openDialog() {
    GList* windows = gtk_window_list_toplevels();
    GtkFileChooserDialog* found = nullptr;
    for (GList* w = windows; w != nullptr; w = w->next) {
      if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
        found = GTK_FILE_CHOOSER_DIALOG(w->data);
      }
    }
    g_list_free(windows);
    return found;
  }

  static std::vector<std::string> filterNames(GtkFileChooserDialog* dialog) {
    std::vector<std::string> names;
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog));
    for (GSList* f = filters; f != nullptr; f = f->next) {
      names.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
    }
    g_slist_free(filters);
    return names;
  }

  bool acquired_ = false;
  std::unique_ptr<Dialogs> dialogs_;
  std::vector<std::string> answered_;
};

TEST_F(GtkDialogs, OpenFileHasOneFilterOnlyWithAPatternAndCancelIsEmpty) {
  std::vector<std::string> withPattern, withoutPattern;
  const std::string cancelled =
      ask<std::string>([&] { return dialogs_->openFile("Impor CSV", "*.csv;*.txt"); },
                       [&](GtkFileChooserDialog* d) {
                         withPattern = filterNames(d);
                         gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
                         return true;
                       });
  EXPECT_EQ(cancelled, "");
  ask<std::string>([&] { return dialogs_->openFile("Pilih lampiran", ""); },
                   [&](GtkFileChooserDialog* d) {
                     withoutPattern = filterNames(d);
                     gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_DELETE_EVENT);
                     return true;
                   });
  EXPECT_THAT(withPattern, ElementsAre("*.csv;*.txt"));
  EXPECT_TRUE(withoutPattern.empty());
  EXPECT_THAT(answered_, ElementsAre("Impor CSV", "Pilih lampiran"));
}

TEST_F(GtkDialogs, SaveFileStartsWithTheSuggestedNameAndAnswersTheChosenPath) {
  test::TempDir dir;
  std::string proposed;
  const std::string chosen =
      ask<std::string>([&] { return dialogs_->saveFile("Simpan file", "kontak.csv"); },
                       [&](GtkFileChooserDialog* d) {
                         auto* chooser = GTK_FILE_CHOOSER(d);
                         if (proposed.empty()) {
                           gchar* name = gtk_file_chooser_get_current_name(chooser);
                           proposed = name;
                           g_free(name);
                           gtk_file_chooser_set_current_folder(chooser, dir.path().c_str());
                         }
                         // The folder changes on a later turn of the loop; accept only in the new
                         // one.
                         gchar* folder = gtk_file_chooser_get_current_folder(chooser);
                         const bool there = folder != nullptr && dir.path() == folder;
                         g_free(folder);
                         if (there) gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
                         return there;
                       });
  EXPECT_EQ(proposed, "kontak.csv");
  EXPECT_EQ(chosen, (dir.path() / "kontak.csv").string());
  EXPECT_THAT(answered_, ElementsAre("Simpan file"));
}

TEST_F(GtkDialogs, OpenFilesCancelledIsNoPaths) {
  const auto paths =
      ask<std::vector<std::string>>([&] { return dialogs_->openFiles("Kirim file"); },
                                    [](GtkFileChooserDialog* d) {
                                      gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
                                      return true;
                                    });
  EXPECT_TRUE(paths.empty());
  EXPECT_THAT(answered_, ElementsAre("Kirim file"));
}

TEST_F(GtkDialogs, ClipboardImageComesBackAsPng) {
  GdkPixbuf* image = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 3);
  gdk_pixbuf_fill(image, 0x1f7a5cff);
  gtk_clipboard_set_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), image);
  g_object_unref(image);
  const auto png = ask<std::optional<std::string>>([&] { return dialogs_->clipboardImagePng(); },
                                                   [](GtkFileChooserDialog*) { return false; });
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1a\n");

  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "teks saja", -1);
  const auto none = ask<std::optional<std::string>>([&] { return dialogs_->clipboardImagePng(); },
                                                    [](GtkFileChooserDialog*) { return false; });
  EXPECT_FALSE(none.has_value());
}

}  // namespace
}  // namespace pelaso::platform::gtk
