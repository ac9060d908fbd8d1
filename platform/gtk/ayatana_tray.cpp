#include "platform/gtk/ayatana_tray.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/glib/main_thread.h"

namespace pelaso::platform::gtk {

namespace {

constexpr const char* kIndicatorId = "pelaso-chat";
constexpr const char* kIconName = "pelaso-chat-tray";
// Hosts draw tray icons at 16 to 48 pixels; 64 scales down cleanly for each.
constexpr int kIconSize = 64;

std::filesystem::path iconFolder() {
  return std::filesystem::path(g_get_user_runtime_dir()) / "pelaso-chat" / "tray";
}

void runAction(GtkMenuItem*, gpointer action) { (*static_cast<std::function<void()>*>(action))(); }

// Everything of one tray; touched on the GTK thread only.
struct TrayState {
  explicit TrayState(TraySpec spec);
  ~TrayState();
  TrayState(const TrayState&) = delete;
  TrayState& operator=(const TrayState&) = delete;

  AppIndicator* indicator = nullptr;
  GtkWidget* menu = nullptr;
  std::vector<GtkWidget*> items;              // by menu position; nullptr for separators
  std::deque<std::function<void()>> actions;  // stable addresses for the signal handlers
};

TrayState::TrayState(TraySpec spec) {
  auto icon = writeTrayIcon(spec.iconPng, kIconSize, iconFolder());
  // Without the written image the host looks the name up in the icon theme.
  const std::string themePath = icon ? icon->parent_path().string() : std::string();
  indicator = app_indicator_new_with_path(kIndicatorId, kIconName,
                                          APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                          themePath.empty() ? nullptr : themePath.c_str());
  if (indicator == nullptr) throw std::runtime_error("cannot create the tray icon");
  app_indicator_set_title(indicator, spec.title.c_str());
  app_indicator_set_icon_full(indicator, kIconName, spec.title.c_str());

  menu = gtk_menu_new();
  g_object_ref_sink(menu);
  for (auto& entry : spec.menu) {
    GtkWidget* item = nullptr;
    if (entry.kind == TrayMenuItem::Kind::Separator) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
      items.push_back(nullptr);
      continue;
    }
    item = gtk_menu_item_new_with_label(entry.label.c_str());
    if (!entry.tooltip.empty()) gtk_widget_set_tooltip_text(item, entry.tooltip.c_str());
    if (entry.kind == TrayMenuItem::Kind::Status) {
      gtk_widget_set_sensitive(item, FALSE);
    } else if (entry.onClick) {
      actions.push_back(std::move(entry.onClick));
      g_signal_connect(item, "activate", G_CALLBACK(&runAction), &actions.back());
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    items.push_back(item);
  }
  gtk_widget_show_all(menu);
  app_indicator_set_menu(indicator, GTK_MENU(menu));
  // Ayatana has no primary-click action; hosts send a middle click to this item instead.
  if (spec.activateItem && *spec.activateItem < items.size() && items[*spec.activateItem]) {
    app_indicator_set_secondary_activate_target(indicator, items[*spec.activateItem]);
  }
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
}

TrayState::~TrayState() {
  // Passive first: hosts drop the icon at once, before the object leaves the bus.
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_PASSIVE);
  g_object_unref(indicator);
  gtk_widget_destroy(menu);
  g_object_unref(menu);
}

class AyatanaTray final : public Tray {
 public:
  explicit AyatanaTray(TraySpec spec) : state_(std::make_shared<TrayState>(std::move(spec))) {}

  void setLabel(std::size_t index, std::string label) override {
    glib::runOnMain([weak = std::weak_ptr<TrayState>(state_), index, label = std::move(label)] {
      auto state = weak.lock();  // gone once the tray was ended
      if (!state || index >= state->items.size() || state->items[index] == nullptr) return;
      // The D-Bus menu follows the widget's label and tells the host.
      gtk_menu_item_set_label(GTK_MENU_ITEM(state->items[index]), label.c_str());
    });
  }

  void setTitle(std::string title) override {
    glib::runOnMain([weak = std::weak_ptr<TrayState>(state_), title = std::move(title)] {
      auto state = weak.lock();
      if (!state) return;
      app_indicator_set_title(state->indicator, title.c_str());
      app_indicator_set_icon_full(state->indicator, kIconName, title.c_str());
    });
  }

 private:
  std::shared_ptr<TrayState> state_;  // the only owner; queued label changes hold weak copies
};

struct ObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};

}  // namespace

std::unique_ptr<Tray> startAyatanaTray(TraySpec spec) {
  return std::make_unique<AyatanaTray>(std::move(spec));
}

std::optional<std::filesystem::path> writeTrayIcon(std::string_view png, int size,
                                                   const std::filesystem::path& folder) {
  if (png.empty()) return std::nullopt;
  std::unique_ptr<GdkPixbufLoader, ObjectDeleter> loader(gdk_pixbuf_loader_new());
  const auto* bytes = reinterpret_cast<const guchar*>(png.data());
  // A failed write closes the loader itself.
  if (!gdk_pixbuf_loader_write(loader.get(), bytes, png.size(), nullptr) ||
      !gdk_pixbuf_loader_close(loader.get(), nullptr)) {
    return std::nullopt;
  }
  GdkPixbuf* full = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  if (full == nullptr) return std::nullopt;
  std::unique_ptr<GdkPixbuf, ObjectDeleter> scaled(
      gdk_pixbuf_scale_simple(full, size, size, GDK_INTERP_HYPER));
  if (!scaled) return std::nullopt;

  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return std::nullopt;
  gchar* encoded = nullptr;
  gsize length = 0;
  if (!gdk_pixbuf_save_to_buffer(scaled.get(), &encoded, &length, "png", nullptr, nullptr)) {
    return std::nullopt;
  }
  const auto target = folder / (std::string(kIconName) + ".png");
  // Written beside and renamed over: a host never reads half an image.
  const gboolean saved =
      g_file_set_contents_full(target.c_str(), encoded, static_cast<gssize>(length),
                               G_FILE_SET_CONTENTS_CONSISTENT, 0644, nullptr);
  g_free(encoded);
  if (!saved) return std::nullopt;
  return target;
}

}  // namespace pelaso::platform::gtk
