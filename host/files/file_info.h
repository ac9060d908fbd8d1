// What the page learns about a local file before sending it: name, size, MIME type by
// extension, and for images and video up to 32 MiB a data address to preview it.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pelaso::files {

inline constexpr std::int64_t kPreviewLimit = 32 * 1024 * 1024;

struct FileInfo {
  std::string name;
  std::int64_t size = 0;
  std::string mime;     // "" when the extension is unknown or missing
  std::string preview;  // "data:<mime>;base64,<bytes>" or ""
};

void to_json(nlohmann::json& out, const FileInfo& info);

// From the last dot after the last "/" or "\" to the end, the dot included; "" when none.
std::string_view fileExtension(std::string_view path);

// The system's MIME type for an extension (".PNG" and ".png" alike); "" when it knows none.
std::string mimeForExtension(std::string_view extension);

// Throws pelaso::Error with the system's text when the file cannot be looked up or, for a
// preview, read.
FileInfo fileInfo(const std::string& path);

}  // namespace pelaso::files
