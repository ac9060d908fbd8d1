/*
 * Checks that relayID settles on one lasting id and that relayLabel falls back to a fixed label.
 * The id is read and written through a reader and a saver taken from a settings file on disk, so
 * the test can count the writes and start again from the same file.
 */
#include "relay/relay_identity.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "tests/relay/support/relay_harness.h"
#include "tests/relay/support/settings_file.h"

namespace pelaso::relay {
namespace {

using test::SettingsFile;
using test::TempDir;

TEST(RelayIdentity, MadeOnceUnderConcurrentFirstCallsAndKeptAcrossRestarts) {
  TempDir dir;
  const auto path = dir.path() / "settings.json";
  std::string first;
  {
    SettingsFile settings(path);
    constexpr int kCallers = 16;
    std::vector<std::string> seen(kCallers);
    std::vector<std::jthread> callers;
    for (int i = 0; i < kCallers; ++i) {
      callers.emplace_back([&, i] { seen[i] = relayID(settings.reader(), settings.saver()); });
    }
    // Destroying the jthreads joins them, so every slot of seen is filled before it is read.
    callers.clear();
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(settings.idWrites(), 1);
    first = seen[0];
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
    EXPECT_EQ(settings.read().id, first);
  }
  // A second SettingsFile on the same path plays the restart: no write means the id came from the
  // file.
  SettingsFile restarted(path);
  EXPECT_EQ(relayID(restarted.reader(), restarted.saver()), first);
  EXPECT_EQ(restarted.idWrites(), 0);
  EXPECT_NE(newRelayID(), newRelayID());
}

TEST(RelayIdentity, LabelIsTheHostNameOrPC) {
  const struct {
    std::optional<std::string> name;
    const char* label;
  } cases[] = {{"kasir-depan", "kasir-depan"}, {"", "PC"}, {std::nullopt, "PC"}};
  for (const auto& c : cases) {
    EXPECT_EQ(relayLabel([&] { return c.name; }), c.label);
  }
}

}  // namespace
}  // namespace pelaso::relay
