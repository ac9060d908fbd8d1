// Where the running program lives, for the start-with-the-system entry.
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/autostart.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace pelaso::platform {

#ifdef _WIN32

std::filesystem::path runningExecutable() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      throw std::runtime_error(std::system_category().message(static_cast<int>(GetLastError())));
    }
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

#else

std::filesystem::path runningExecutable() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw std::runtime_error("/proc/self/exe: " + ec.message());
  // A program replaced while it runs (a package upgrade) reads as "<path> (deleted)"; the new
  // program is at <path>.
  constexpr std::string_view kDeleted = " (deleted)";
  std::string text = path.string();
  if (text.ends_with(kDeleted) && !std::filesystem::exists(path)) {
    text.resize(text.size() - kDeleted.size());
    path = text;
  }
  return path;
}

#endif

}  // namespace pelaso::platform
