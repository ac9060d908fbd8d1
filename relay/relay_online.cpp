/*
 * Maps each connected organisation to the highest run reported open; only a close from that same
 * run removes the entry.
 */
#include "relay/relay_online.h"

namespace pelaso::relay {

bool OnlineOrgs::set(const std::string& org, std::uint64_t run, bool open) {
  const auto it = open_.find(org);
  if (open) {
    if (it == open_.end()) {
      open_.emplace(org, run);
    } else if (it->second <= run) {
      it->second = run;
    }
  } else if (it != open_.end() && it->second == run) {
    open_.erase(it);
  }
  return any();
}

}  // namespace pelaso::relay
