#include "platform/mime_types.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows/wide_text.h"
#else
#include <gio/gio.h>

#include <memory>
#endif

namespace pelaso::platform {

#ifdef _WIN32

std::string mimeForExtension(std::string_view extension) {
  if (extension.empty()) return {};
  std::wstring key;
  try {
    key = windows::toWide(extension);
  } catch (const std::runtime_error&) {
    return {};
  }
  // What HKEY_CLASSES_ROOT shows: the user's classes over the machine's (asked one by one, as
  // not every system merges the two).
  const std::wstring name = L"Software\\Classes\\" + key;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    wchar_t value[256];
    DWORD size = sizeof value;
    if (RegGetValueW(root, name.c_str(), L"Content Type", RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS) {
      continue;
    }
    try {
      return windows::toUtf8(value);
    } catch (const std::runtime_error&) {
      return {};
    }
  }
  return {};
}

#else

std::string mimeForExtension(std::string_view extension) {
  if (extension.empty()) return {};
  const std::string name = "file" + std::string(extension);
  // A name alone: the system's table of globs (shared-mime-info), no sniffing of content. Several
  // types for one glob (".ogg") give the table's first; none gives the unknown type.
  std::unique_ptr<gchar, decltype(&g_free)> type(
      g_content_type_guess(name.c_str(), nullptr, 0, nullptr), &g_free);
  if (!type || g_content_type_is_unknown(type.get())) return {};
  std::unique_ptr<gchar, decltype(&g_free)> mime(g_content_type_get_mime_type(type.get()), &g_free);
  return mime ? std::string(mime.get()) : std::string();
}

#endif

}  // namespace pelaso::platform
