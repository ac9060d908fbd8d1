// Whole local files in and out, with the system's error texts.
#pragma once

#include <string>

namespace pelaso::files {

inline constexpr long long kReadTextLimit = 5 * 1024 * 1024;

// Throws pelaso::Error "open <path>: <reason>" (or read).
std::string readWholeFile(const std::string& path);

// ReadText: the bytes as they are (no character-set conversion); a file above 5 MiB fails with
// "file terlalu besar (maks 5 MB)".
std::string readText(const std::string& path);

// Creates or replaces the file (mode 644 for a new one, as the user's mask allows) with the bytes.
void writeText(const std::string& path, const std::string& text);

}  // namespace pelaso::files
