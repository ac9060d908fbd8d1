// Which organisations have their control connection open, kept apart by run: every start of an
// organisation's loop gets a higher run number, so the late closing report of an older loop
// never clears the entry of a newer connection of the same organisation. Not locked itself.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace pelaso::relay {

class OnlineOrgs {
 public:
  // Records loop `run` of `org` as connected (true) or not (false); reports of runs older than
  // the recorded one are ignored. Returns whether any organisation is connected afterwards.
  bool set(const std::string& org, std::uint64_t run, bool open);
  bool any() const { return !open_.empty(); }
  bool contains(const std::string& org) const { return open_.contains(org); }

 private:
  std::map<std::string, std::uint64_t> open_;  // organisation -> run of its open connection
};

}  // namespace pelaso::relay
