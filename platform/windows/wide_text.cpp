/*
 * Converts text strictly between UTF-8 and UTF-16, with one call to measure the result and a
 * second to fill it, and turns system error codes into text.
 */
#ifdef _WIN32

#include "platform/windows/wide_text.h"

#include <windows.h>

#include <climits>
#include <stdexcept>
#include <system_error>

namespace pelaso::platform::windows {

std::wstring toWide(std::string_view utf8) {
  // The Win32 converters treat a zero length as an error, so empty text is answered first.
  if (utf8.empty()) return {};
  // Win32 takes lengths as int; a larger size would not survive the cast.
  if (utf8.size() > INT_MAX) throw std::runtime_error("text too long");
  const int size = static_cast<int>(utf8.size());
  // The explicit length keeps embedded NULs and adds no terminator: the two bytes of "é" give a
  // length of 1.
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length <= 0) throw std::runtime_error("text is not valid UTF-8");
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string toUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  if (wide.size() > INT_MAX) throw std::runtime_error("text too long");
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr,
                                         0, nullptr, nullptr);
  if (length <= 0) throw std::runtime_error("text is not valid UTF-16");
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), length,
                      nullptr, nullptr);
  return utf8;
}

std::string systemMessage(unsigned long code) {
  return std::system_category().message(static_cast<int>(code));
}

}  // namespace pelaso::platform::windows

#endif
