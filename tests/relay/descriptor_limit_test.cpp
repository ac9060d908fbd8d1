// The descriptor limit check changes the whole process: each case runs in a child of its own.
#include "relay/descriptor_limit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

namespace pelaso::relay {
namespace {

rlim_t hardLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_max;
}

// In a child: sets the soft limit to `soft` (and the hard one to `hard` when given), runs the
// check and exits 0 when the soft limit afterwards is `expected` and the report says so.
void expectSoftLimitAfterCheck(rlim_t soft, rlim_t hard, rlim_t expected, bool raised) {
  const auto child = [&] {
    rlimit limit{soft, hard};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(2);
    const DescriptorLimit report = ensureDescriptorLimit();
    getrlimit(RLIMIT_NOFILE, &limit);
    const bool ok = limit.rlim_cur == expected && report.soft == expected &&
                    report.raised == raised && report.enough == (expected >= kDescriptorsWanted);
    _exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "") << "soft " << soft << ", hard " << hard;
}

TEST(DescriptorLimit, ALowSoftLimitIsRaisedTowardTheHardOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const rlim_t hard = hardLimit();
  ASSERT_GE(hard, kDescriptorsWanted) << "this machine's hard limit is too low for the test";
  const rlim_t ceiling = std::min(hard, kDescriptorsCeiling);
  expectSoftLimitAfterCheck(1024, hard, ceiling, true);
  expectSoftLimitAfterCheck(kDescriptorsWanted - 1, hard, ceiling, true);
  expectSoftLimitAfterCheck(kDescriptorsWanted, hard, kDescriptorsWanted, false);  // enough
  expectSoftLimitAfterCheck(1024, 2048, 2048, true);  // all there is, still short
  expectSoftLimitAfterCheck(512, 512, 512, false);    // nothing to raise
}

}  // namespace
}  // namespace pelaso::relay
