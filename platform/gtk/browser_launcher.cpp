#include "platform/gtk/browser_launcher.h"

#include <gio/gio.h>

#include <stdexcept>

namespace pelaso::platform::gtk {

namespace {

[[noreturn]] void throwError(GError* error) {
  // Copied before g_error_free, which frees the message too.
  std::string text = error->message;
  g_error_free(error);
  throw std::runtime_error(text);
}

}  // namespace

void GioLauncher::start(const std::filesystem::path& program,
                        const std::vector<std::string>& args) {
  // The pointers borrow the strings of program and args, which outlive the call; GLib expects the
  // list to end in nullptr.
  std::vector<gchar*> argv;
  argv.push_back(const_cast<gchar*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<gchar*>(arg.c_str()));
  argv.push_back(nullptr);
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib reaps the child itself, so no zombie is left.
  if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                     &error)) {
    throwError(error);
  }
}

void GioLauncher::openUri(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) throwError(error);
}

void GioLauncher::openFile(const std::filesystem::path& file) {
  // GFile escapes the path into a valid address (blanks, non-ASCII names).
  GFile* handle = g_file_new_for_path(file.c_str());
  gchar* uri = g_file_get_uri(handle);
  g_object_unref(handle);
  const std::string address(uri);
  g_free(uri);
  openUri(address);
}

}  // namespace pelaso::platform::gtk
