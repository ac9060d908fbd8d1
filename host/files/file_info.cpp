#include "host/files/file_info.h"

#include <gio/gio.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "host/files/base64.h"
#include "host/files/read_file.h"
#include "service/error.h"

namespace pelaso::files {

void to_json(nlohmann::json& out, const FileInfo& info) {
  out = {{"name", info.name}, {"size", info.size}, {"mime", info.mime}, {"preview", info.preview}};
}

std::string_view fileExtension(std::string_view path) {
  const auto dot = path.rfind('.');
  const auto separator = path.find_last_of("/\\");
  if (dot == std::string_view::npos) return {};
  if (separator != std::string_view::npos && dot < separator) return {};
  return path.substr(dot);
}

std::string mimeForExtension(std::string_view extension) {
  if (extension.empty()) return {};
  std::string name = "file";
  for (char c : extension) {
    name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  // A name alone: the system's table of globs (shared-mime-info), no sniffing of content. Several
  // types for one glob (".ogg") give the table's first; none gives the unknown type.
  std::unique_ptr<gchar, decltype(&g_free)> type(
      g_content_type_guess(name.c_str(), nullptr, 0, nullptr), &g_free);
  if (!type || g_content_type_is_unknown(type.get())) return {};
  std::unique_ptr<gchar, decltype(&g_free)> mime(g_content_type_get_mime_type(type.get()), &g_free);
  return mime ? std::string(mime.get()) : std::string();
}

FileInfo fileInfo(const std::string& path) {
  RegularFile file(path, "stat");
  FileInfo info;
  info.name = std::filesystem::path(path).filename().string();
  if (info.name.empty()) info.name = std::filesystem::path(path).parent_path().filename().string();
  info.size = file.size();
  info.mime = mimeForExtension(fileExtension(path));
  const bool previewed = info.mime.starts_with("image/") || info.mime.starts_with("video/");
  if (previewed && info.size <= kPreviewLimit) {
    // A file that grew past the limit since the look-up gets no preview.
    const std::string bytes = file.readUpTo(kPreviewLimit);
    if (static_cast<std::int64_t>(bytes.size()) <= kPreviewLimit) {
      info.preview = "data:" + info.mime + ";base64," + encodeBase64(bytes);
    }
  }
  return info;
}

}  // namespace pelaso::files
