/*
 * Feeds OnlineOrgs sequences of open and close reports and checks, after each one, whether any
 * organisation still counts as online.
 */
#include "relay/relay_online.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelaso::relay {
namespace {

// One call of OnlineOrgs::set and the result it must return.
struct Report {
  const char* org;
  std::uint64_t run;
  bool open;
  bool anyAfter;
};

// Loops of a restarted supervisor overlap with the closing loops of the old one.
TEST(OnlineOrgs, LateReportsOfOlderRunsNeverClearNewerConnections) {
  // In the second case run 2 is open when run 1 reports its late opening; that must not take over
  // the entry, so run 1's close still leaves true and only run 2's close gives false.
  const struct {
    const char* name;
    std::vector<Report> reports;
  } cases[] = {
      {"old run closes after the new one opened",
       {{"A", 1, true, true}, {"A", 2, true, true}, {"A", 1, false, true}}},
      {"old run opens late, after the new one",
       {{"A", 2, true, true}, {"A", 1, true, true}, {"A", 1, false, true}, {"A", 2, false, false}}},
      {"a run's own close clears it",
       {{"A", 3, true, true}, {"A", 3, false, false}, {"A", 3, false, false}}},
      {"organisations are apart",
       {{"A", 1, true, true}, {"B", 2, true, true}, {"A", 1, false, true}, {"B", 2, false, false}}},
  };
  for (const auto& c : cases) {
    OnlineOrgs online;
    for (std::size_t i = 0; i < c.reports.size(); ++i) {
      const auto& r = c.reports[i];
      EXPECT_EQ(online.set(r.org, r.run, r.open), r.anyAfter) << c.name << ", report " << i;
    }
  }
}

}  // namespace
}  // namespace pelaso::relay
