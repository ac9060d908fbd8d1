/*
 * Raises the process's soft limit on open files when it is too low and reports the outcome; on
 * Windows it just reports enough.
 */
#include "relay/descriptor_limit.h"

#include <algorithm>

namespace pelaso::relay {

#ifdef _WIN32

DescriptorLimit ensureDescriptorLimit() {
  DescriptorLimit result;
  result.enough = true;
  return result;
}

#else

DescriptorLimit ensureDescriptorLimit() {
  DescriptorLimit result;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return result;
  result.soft = limit.rlim_cur;
  result.hard = limit.rlim_max;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < kDescriptorsWanted) {
    // An ordinary process cannot exceed its hard limit: with 4096 there and a higher ceiling, the
    // target is 4096.
    const rlim_t target = limit.rlim_max == RLIM_INFINITY
                              ? kDescriptorsCeiling
                              : std::min(limit.rlim_max, kDescriptorsCeiling);
    if (target > limit.rlim_cur) {
      rlimit raised = limit;
      raised.rlim_cur = target;
      if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
        result.soft = target;
        result.raised = true;
      }
    }
  }
  // Judged on the limit now in force, so a partial raise may still fall short.
  result.enough = result.soft == RLIM_INFINITY || result.soft >= kDescriptorsWanted;
  return result;
}

#endif

}  // namespace pelaso::relay
