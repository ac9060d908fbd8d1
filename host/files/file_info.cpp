/*
 * Describes one local file for the page: the path gives the name and, through its extension, the
 * MIME type, while the opened file gives the size and preview bytes. The MIME type then decides
 * whether the content is read at all.
 */
#include "host/files/file_info.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "host/files/base64.h"
#include "host/files/read_file.h"
#include "platform/file_io.h"
#include "platform/mime_types.h"
#include "service/error.h"

namespace pelaso::files {

void to_json(nlohmann::json& out, const FileInfo& info) {
  out = {{"name", info.name}, {"size", info.size}, {"mime", info.mime}, {"preview", info.preview}};
}

std::string_view fileExtension(std::string_view path) {
  const auto dot = path.rfind('.');
  const auto separator = path.find_last_of("/\\");
  if (dot == std::string_view::npos) return {};
  // In "v1.2/readme" the dot at 2 precedes the separator at 4, so there is no extension.
  if (separator != std::string_view::npos && dot < separator) return {};
  return path.substr(dot);
}

std::string mimeForExtension(std::string_view extension) {
  std::string lowered;
  for (char c : extension) {
    // Changes ASCII letters only, whatever the locale; UTF-8 bytes pass through.
    lowered += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return platform::mimeForExtension(lowered);
}

FileInfo fileInfo(const std::string& path) {
  RegularFile file(path, "stat");
  FileInfo info;
  const auto systemPath = platform::pathFromUtf8(path);
  info.name = platform::utf8FromPath(systemPath.filename());
  // A trailing separator leaves filename() empty; "a/b/" then yields "b".
  if (info.name.empty()) info.name = platform::utf8FromPath(systemPath.parent_path().filename());
  info.size = file.size();
  info.mime = mimeForExtension(fileExtension(path));
  const bool previewed = info.mime.starts_with("image/") || info.mime.starts_with("video/");
  // Exactly 33554432 bytes still gets a preview; a larger file keeps its other fields.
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
