/*
 * Turns a menu exported on the session bus into plain entries and sends clicks back to it. Each
 * listing or lookup by label makes a fresh GetLayout call, as nothing is cached, and the id found
 * that way is what a click passes on in its Event call.
 */
#include "tests/support/dbus_menu.h"

#include <utility>

namespace pelaso::test {

namespace {

constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

MenuEntry readEntry(GVariant* item) {
  MenuEntry entry;
  gint32 id = 0;
  GVariant* properties = nullptr;
  GVariant* children = nullptr;
  g_variant_get(item, "(i@a{sv}@av)", &id, &properties, &children);
  entry.id = id;
  entry.type = "standard";
  // "&s" lends a pointer into the properties, so the text is copied into the entry before they are
  // released. A missing key leaves the default in place.
  const gchar* text = nullptr;
  if (g_variant_lookup(properties, "label", "&s", &text)) entry.label = text;
  if (g_variant_lookup(properties, "type", "&s", &text)) entry.type = text;
  gboolean flag = TRUE;
  if (g_variant_lookup(properties, "enabled", "b", &flag)) entry.enabled = flag;
  if (g_variant_lookup(properties, "visible", "b", &flag)) entry.visible = flag;
  g_variant_unref(properties);
  g_variant_unref(children);
  return entry;
}

}  // namespace

DbusMenu::DbusMenu(SessionBus& bus, std::string busName, std::string path)
    : bus_(bus), busName_(std::move(busName)), path_(std::move(path)) {}

std::vector<MenuEntry> DbusMenu::entries() {
  std::vector<MenuEntry> out;
  const gchar* const noProperties[] = {nullptr};
  Variant reply = bus_.call(busName_, path_, kMenuInterface, "GetLayout",
                            g_variant_new("(ii^as)", 0, -1, noProperties), "(u(ia{sv}av))");
  // A failed call gives an empty list, which callers can't tell from an empty menu.
  if (!reply) return out;
  guint32 revision = 0;
  GVariant* root = nullptr;
  g_variant_get(reply.get(), "(u@(ia{sv}av))", &revision, &root);
  GVariant* children = g_variant_get_child_value(root, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    // Children arrive boxed in variants, so each is unwrapped before reading. Both getters return
    // a reference of their own, hence the two unrefs.
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    out.push_back(readEntry(child));
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(root);
  return out;
}

std::optional<MenuEntry> DbusMenu::find(const std::string& label) {
  for (auto& entry : entries()) {
    if (entry.label == label) return entry;
  }
  return std::nullopt;
}

bool DbusMenu::click(int id) {
  std::string error;
  Variant reply = bus_.call(busName_, path_, kMenuInterface, "Event",
                            g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u),
                            nullptr, &error);
  return reply != nullptr;
}

}  // namespace pelaso::test
