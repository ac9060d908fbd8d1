#include "host/startup_trace.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace pelaso {
namespace {

// The process's start in ms after boot (field 22 of /proc/self/stat, in clock ticks).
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

struct Trace {
  bool on = false;
  double startMs = 0;
};

const Trace& trace() {
  static const Trace t = [] {
    Trace made;
    const char* flag = std::getenv("PELASO_TRACE_STARTUP");
    made.on = flag && std::string_view(flag) == "1";
    if (made.on) made.startMs = processStartMs();
    return made;
  }();
  return t;
}

}  // namespace

void traceStartup(std::string_view step) {
  const Trace& t = trace();
  if (!t.on) return;
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  const double ms =
      static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  std::fprintf(stderr, "startup: %7.1f ms %.*s\n", ms - t.startMs, static_cast<int>(step.size()),
               step.data());
}

}  // namespace pelaso
