/*
 * Switches start at login by writing, reading and deleting one desktop entry. Nothing but the
 * file's path is kept in memory, so enabled() also sees changes made by other programs. A failed
 * write or removal is thrown as std::runtime_error, while an entry that cannot be loaded simply
 * counts as off.
 */
#include "platform/gtk/xdg_autostart.h"

#include <glib.h>

#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/paths.h"

namespace pelaso::platform::gtk {

namespace {

constexpr const char* kGroup = "Desktop Entry";

// One argument in double quotes: inside them only ", `, $ and \ need a backslash.
std::string quoteArgument(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// A literal % would start a field code.
std::string escapeFieldCodes(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// The string escapes every value of a desktop entry goes through; readers undo them first.
std::string escapeValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Lets a unique_ptr free the key file on both return paths of enabled().
struct KeyFileDeleter {
  void operator()(GKeyFile* file) const { g_key_file_free(file); }
};

// GLib returns FALSE for a missing or malformed key as well as for a real false, so only the error
// tells them apart. Either failure gives `fallback`.
bool readBoolean(GKeyFile* file, const char* key, bool fallback) {
  GError* error = nullptr;
  const gboolean value = g_key_file_get_boolean(file, kGroup, key, &error);
  if (error != nullptr) {
    g_error_free(error);
    return fallback;
  }
  return value != FALSE;
}

}  // namespace

// The string escapes must come last, as they also have to double the backslashes that quoting
// added. For /opt/a$b%c, quoting gives "/opt/a\$b%c", the percent step "/opt/a\$b%%c", and the
// last step "/opt/a\\$b%%c". The option stays outside the quotes, so it is an argument of its own.
std::string autostartExec(const std::filesystem::path& executable) {
  return escapeValue(escapeFieldCodes(quoteArgument(executable.string())) + " --hidden");
}

std::string autostartEntry(const std::filesystem::path& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Pelaso Chat\n"
         "Exec=" +
         autostartExec(executable) +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

XdgAutostart::XdgAutostart(std::filesystem::path entryFile) : file_(std::move(entryFile)) {}

bool XdgAutostart::enabled() const {
  std::unique_ptr<GKeyFile, KeyFileDeleter> file(g_key_file_new());
  if (!g_key_file_load_from_file(file.get(), file_.c_str(), G_KEY_FILE_NONE, nullptr)) {
    return false;
  }
  gchar* exec = g_key_file_get_string(file.get(), kGroup, "Exec", nullptr);
  const bool hasExec = exec != nullptr && *exec != '\0';
  g_free(exec);
  // The defaults differ because an entry without these keys is on: a missing Hidden means not
  // hidden, and a missing GNOME key means enabled.
  return hasExec && !readBoolean(file.get(), "Hidden", false) &&
         readBoolean(file.get(), "X-GNOME-Autostart-enabled", true);
}

void XdgAutostart::enable(const std::filesystem::path& executable) {
  std::error_code ec;
  // A folder that already exists is not an error, so enabling twice just replaces the entry.
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) throw std::runtime_error(file_.parent_path().string() + ": " + ec.message());
  const std::string entry = autostartEntry(executable);
  GError* error = nullptr;
  // Written beside and renamed over, so a session starting now never reads half an entry.
  if (!g_file_set_contents_full(file_.c_str(), entry.data(), static_cast<gssize>(entry.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, 0644, &error)) {
    // The message belongs to the GError, so it is copied before that is freed.
    std::string text = error->message;
    g_error_free(error);
    throw std::runtime_error(text);
  }
}

void XdgAutostart::disable() {
  std::error_code ec;
  std::filesystem::remove(file_, ec);
  // A missing entry, or a missing folder on the way to it, is already off.
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
    throw std::runtime_error(file_.string() + ": " + ec.message());
  }
}

// Only works out the path; the autostart folder may not exist until enable() creates it.
std::filesystem::path defaultAutostartFile() {
  auto config = userConfigDir();
  if (!config) throw std::runtime_error("neither XDG_CONFIG_HOME nor HOME is set");
  return *config / "autostart" / "pelaso-chat.desktop";
}

}  // namespace pelaso::platform::gtk
