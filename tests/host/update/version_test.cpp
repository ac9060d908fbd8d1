// Which manifest versions count as newer than the build's: numbers compared part by part, and
// anything not exactly three whole numbers never newer.
#include "host/update/version.h"

#include <gtest/gtest.h>

namespace pelaso::update {
namespace {

TEST(Version, NewerComparesThreeNumbers) {
  const struct {
    const char* a;
    const char* b;
    bool newer;
  } cases[] = {
      {"v0.4.0", "0.3.2", true},  // a leading v is dropped
      {"0.4.0", "v0.3.2", true},
      {"0.3.10", "0.3.9", true},  // numbers, not text
      {"0.3.9", "0.3.10", false},
      {"1.0.0", "0.99.99", true},  // the first differing part decides
      {"0.10.0", "0.9.99", true},
      {"0.3.2", "0.3.2", false},  // equal is not newer
      {"v0.3.2", "0.3.2", false},
      {"0.3.1", "0.3.2", false},
      {"+0.4.0", "0.3.2", true},       // a sign is part of a whole number
      {"0.4.0-beta", "0.3.2", false},  // suffix after the patch number
      {"0.4", "0.3.2", false},         // two parts
      {"0.4.0.1", "0.3.2", false},     // four parts
      {"0.4.0", "dev", false},         // the other side does not parse
      {"dev", "0.3.2", false},
      {"", "0.3.2", false},
      {"V0.4.0", "0.3.2", false},   // only a lower-case v
      {"vv0.4.0", "0.3.2", false},  // only one v
      {"0. 4.0", "0.3.2", false},   // no spaces
      {"0..4", "0.3.2", false},
      {"0.4.", "0.3.2", false},
      {"0.+-4.0", "0.3.2", false},                   // one sign at most
      {"0.4.99999999999999999999", "0.3.2", false},  // beyond 64 bits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(newer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
  }
}

TEST(Version, ParseKeepsSignsAndDropsOneV) {
  EXPECT_EQ(parseVersion("v1.2.3"), (VersionNumbers{1, 2, 3}));
  EXPECT_EQ(parseVersion("-1.+2.007"), (VersionNumbers{-1, 2, 7}));
  EXPECT_EQ(parseVersion("1.2.-"), std::nullopt);
  EXPECT_EQ(parseVersion("1.2.+"), std::nullopt);
}

}  // namespace
}  // namespace pelaso::update
