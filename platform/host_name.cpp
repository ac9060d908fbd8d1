/*
 * Asks the system for the machine's name, with one build of the function per platform, and gives
 * nullopt when a call fails.
 */
#include "platform/host_name.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <array>
#include <climits>

namespace pelaso::platform {

#ifdef _WIN32

std::optional<std::string> hostName() {
  std::array<wchar_t, 256> name{};
  DWORD length = static_cast<DWORD>(name.size());
  if (!GetComputerNameExW(ComputerNameDnsHostname, name.data(), &length)) return std::nullopt;
  // This first call only measures. On success `length` leaves out the terminator, so `bytes` does
  // too: "pc-ü" is 4 wide characters and 5 bytes.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(length), nullptr,
                                        0, nullptr, nullptr);
  if (bytes <= 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(length), text.data(), bytes,
                      nullptr, nullptr);
  return text;
}

#else

std::optional<std::string> hostName() {
  std::array<char, HOST_NAME_MAX + 1> name{};
  if (gethostname(name.data(), name.size()) != 0) return std::nullopt;
  // POSIX does not promise a terminator when the name is truncated.
  name.back() = '\0';
  return std::string(name.data());
}

#endif

}  // namespace pelaso::platform
