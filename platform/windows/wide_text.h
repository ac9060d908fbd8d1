// UTF-8 <-> UTF-16 at the Win32 boundary: the one place text changes form. Windows only.
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

namespace pelaso::platform::windows {

// Throws std::runtime_error on text that is not valid UTF-8.
std::wstring toWide(std::string_view utf8);
// Throws std::runtime_error on unpaired surrogates.
std::string toUtf8(std::wstring_view wide);

// The system's text for an error code of GetLastError or a registry call, in UTF-8.
std::string systemMessage(unsigned long code);

}  // namespace pelaso::platform::windows

#endif
