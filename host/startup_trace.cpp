/*
 * Prints start-up steps with their distance from the process start, both read from the platform
 * clock.
 */
#include "host/startup_trace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/process_clock.h"

namespace pelaso {
namespace {

struct Trace {
  bool on = false;
  double startMs = 0;
};

const Trace& trace() {
  // Initialised once, even with threads racing here, so the environment and start time are read at
  // the first step only.
  static const Trace t = [] {
    Trace made;
    const char* flag = std::getenv("PELASO_TRACE_STARTUP");
    made.on = flag && std::string_view(flag) == "1";
    if (made.on) made.startMs = platform::processStartMs();
    return made;
  }();
  return t;
}

}  // namespace

void traceStartup(std::string_view step) {
  const Trace& t = trace();
  if (!t.on) return;
  // The precision bounds the text, as a string_view need not end in a null.
  std::fprintf(stderr, "startup: %7.1f ms %.*s\n", platform::clockNowMs() - t.startMs,
               static_cast<int>(step.size()), step.data());
}

}  // namespace pelaso
