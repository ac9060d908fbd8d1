// UTF-8 <-> UTF-16 at the Win32 boundary: the one place text changes form. Windows only.
#pragma once

#ifdef _WIN32

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelaso::platform::windows {

// Throws std::runtime_error on text that is not valid UTF-8.
std::wstring toWide(std::string_view utf8);
// Throws std::runtime_error on unpaired surrogates.
std::string toUtf8(std::wstring_view wide);

// UTF-8 into a fixed wide field of a Win32 structure, cut to fit and ended by a NUL; a text that
// is not UTF-8 leaves the field empty.
template <std::size_t N>
void copyWide(wchar_t (&field)[N], std::string_view utf8) {
  std::wstring wide;
  try {
    wide = toWide(utf8);
  } catch (const std::runtime_error&) {
  }
  const std::size_t length = std::min(wide.size(), N - 1);
  wide.copy(field, length);
  field[length] = L'\0';
}

// The system's text for an error code of GetLastError or a registry call, in UTF-8.
std::string systemMessage(unsigned long code);

}  // namespace pelaso::platform::windows

#endif
