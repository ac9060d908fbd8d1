// The process's descriptor limit, checked when the relay starts: every stream holds two
// descriptors (its TCP connection and its stream connection), so 256 streams in each of a few
// organisations need far more than the 1024 that a soft limit often allows.
// Windows has no such limit for sockets (they are handles): there the check reports enough and
// changes nothing.
#pragma once

#ifdef _WIN32
#include <cstdint>
#else
#include <sys/resource.h>
#endif

namespace pelaso::relay {

#ifdef _WIN32
using rlim_t = std::uint64_t;
#endif

// Descriptors the relay asks for: 256 streams x 2 descriptors in each of 4 organisations, their
// control connections and ample room for the rest of the program (web view, HTTP client, files).
inline constexpr rlim_t kDescriptorsWanted = 4096;
// The soft limit is raised toward the hard limit but not past this: a larger figure buys nothing
// and makes every descriptor-table walk slower.
inline constexpr rlim_t kDescriptorsCeiling = 65536;

struct DescriptorLimit {
  rlim_t soft = 0;  // after the check
  rlim_t hard = 0;
  bool raised = false;
  bool enough = false;  // soft >= kDescriptorsWanted
};

// Raises the soft RLIMIT_NOFILE to min(hard, kDescriptorsCeiling) when it is below
// kDescriptorsWanted; leaves a limit that is high enough alone. Never fails: a limit that cannot
// be raised is reported as it is, and streams beyond it fail their dial with the system's error.
DescriptorLimit ensureDescriptorLimit();

}  // namespace pelaso::relay
