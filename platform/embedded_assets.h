// The page's files, embedded into the executable at build time (see cmake/EmbedAssets.cmake).
#pragma once

#include <span>
#include <string_view>

namespace pelaso {

struct EmbeddedFile {
  std::string_view path;  // "/index.html", "/assets/index-3f2a.js"
  std::string_view mime;
  std::string_view bytes;
};

// Sorted by path. Thread-safe: the table is immutable.
std::span<const EmbeddedFile> embeddedFiles();

// The file served for a request path ("/" is "/index.html"), or nullptr.
const EmbeddedFile* findEmbedded(std::string_view path);

// The 1024x1024 application icon.
std::string_view appIconPng();

}  // namespace pelaso
