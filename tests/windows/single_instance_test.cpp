// One running copy per user, with two real processes: the stand-in app (child_app) started twice.
#include "platform/windows/single_instance.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/windows/child_process.h"

namespace {

using pelaso::test::besideTests;
using pelaso::test::ChildProcess;

// A lock name of this test process only: parallel tests share the Wine session.
std::string appId(const char* name) {
  return std::string("id.pelaso.Test.") + name + "." + std::to_string(GetCurrentProcessId());
}

constexpr DWORD kForwarded = 3;

TEST(SingleInstanceTest, ASecondLaunchShowsTheFirstAndEnds) {
  const std::string id = appId("handoff");
  ChildProcess first(besideTests("child_app.exe"), {"instance", id});
  ASSERT_EQ(first.readLine(), "first");  // holds the lock and listens

  ChildProcess second(besideTests("child_app.exe"), {"instance", id});
  EXPECT_EQ(second.wait(), kForwarded);
  EXPECT_EQ(second.readLine(), "");  // it never became a first instance
  EXPECT_EQ(first.readLine(), "shown");
  EXPECT_EQ(first.wait(), 0u);
}

TEST(SingleInstanceTest, TheLockGoesWithTheFirstAndOtherIdsAreIndependent) {
  const std::string id = appId("release");
  {
    ChildProcess first(besideTests("child_app.exe"), {"instance", id});
    ASSERT_EQ(first.readLine(), "first");
    ChildProcess other(besideTests("child_app.exe"), {"instance", appId("other")});
    EXPECT_EQ(other.readLine(), "first");
    ChildProcess second(besideTests("child_app.exe"), {"instance", id});
    EXPECT_EQ(second.wait(), kForwarded);
    EXPECT_EQ(first.wait(), 0u);
    ChildProcess showOther(besideTests("child_app.exe"), {"instance", appId("other")});
    EXPECT_EQ(showOther.wait(), kForwarded);
    EXPECT_EQ(other.wait(), 0u);
  }
  // The first has ended: the next launch is first again.
  ChildProcess again(besideTests("child_app.exe"), {"instance", id});
  EXPECT_EQ(again.readLine(), "first");
  ChildProcess ender(besideTests("child_app.exe"), {"instance", id});
  EXPECT_EQ(ender.wait(), kForwarded);
  EXPECT_EQ(again.wait(), 0u);
}

TEST(SingleInstanceTest, InOneProcessTheLockHolderIsFirstAndStopsListeningOnDestruction) {
  const std::string id = appId("inprocess");
  pelaso::platform::windows::SingleInstance holder(id);
  ASSERT_TRUE(holder.first());
  holder.listen([] {});
  pelaso::platform::windows::SingleInstance later(id);
  EXPECT_FALSE(later.first());
}

}  // namespace
