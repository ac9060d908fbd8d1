#include "platform/process_clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#endif

namespace pelaso::platform {

#ifdef _WIN32

namespace {

double fileTimeMs(const FILETIME& time) {
  const ULONGLONG ticks = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<double>(ticks) / 10'000.0;  // 100 ns ticks
}

}  // namespace

double processStartMs() {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  return fileTimeMs(created);
}

double clockNowMs() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  return fileTimeMs(now);
}

#else

// Field 22 of /proc/self/stat, in clock ticks after boot.
double processStartMs() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // Fields from the state (3rd) on; the start time is the 22nd.
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  const long ticks = ::sysconf(_SC_CLK_TCK);
  return ticks > 0 ? std::strtod(field.c_str(), nullptr) * 1000.0 / static_cast<double>(ticks) : 0;
}

double clockNowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

#endif

}  // namespace pelaso::platform
