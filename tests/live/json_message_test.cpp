/*
 * Checks the filter that decides which feed messages reach the page: a message that is exactly one
 * JSON text passes through byte for byte, and anything else yields nothing. One JsonMessages
 * object handles message after message and reuses its buffers, so the tests also check that a
 * large message does not leave it holding much memory.
 */
#include "live/json_message.h"

#include <gtest/gtest.h>

namespace pelaso::live {
namespace {

TEST(JsonMessages, PassesJsonTextsUnchangedAndNothingElse) {
  // 2000 levels, well past simdjson's default limit of 1024, yet still valid JSON that must pass.
  const std::string deep = std::string(2000, '[') + std::string(2000, ']');
  struct Case {
    const char* name;
    std::string message;
    bool json;
  };
  // The strings with a NUL are given an explicit length, 7 and 37 bytes, because a plain literal
  // would end at the NUL and hide the junk after it.
  const Case cases[] = {
      {"object", R"({"kind":"typing","typing":{"typing":true}})", true},
      {"scalar with blanks", " \"last\"\n", true},
      {"integer beyond 64 bits", R"({"id":123456789012345678901234567890})", true},
      {"nesting deeper than simdjson's limit", deep, true},
      {"truncated", R"({"kind":"mess)", false},
      {"two texts", "{} {}", false},
      {"a NUL byte after the text", std::string("{}\0junk", 7), false},
      {"a NUL byte after a number beyond 64 bits",
       std::string("[123456789012345678901234567890]\0junk", 37), false},
      {"byte order mark", "\xEF\xBB\xBF{}", false},
      {"invalid UTF-8", "{\"text\":\"\xFF\"}", false},
      {"empty", "", false},
  };
  // Shared by all cases, so a rejected message must not spoil the ones that follow.
  JsonMessages messages;
  for (const auto& c : cases) {
    const auto payload = messages.payload(c.message);
    EXPECT_EQ(payload.has_value(), c.json) << c.name;
    if (payload) {
      EXPECT_EQ(*payload, c.message) << c.name;
    }
  }
}

TEST(JsonMessages, LetsGoOfTheBuffersOfALargeMessage) {
  JsonMessages messages;
  // 8 MiB of blanks around a single number: large to hold, trivial to parse, and 8388611 bytes in
  // all.
  const std::string large = "[" + std::string(8 << 20, ' ') + "1]";
  ASSERT_TRUE(messages.payload(large));
  EXPECT_LE(messages.capacity(), JsonMessages::kKeptCapacity);
  // Still ready for the next one, small or large.
  EXPECT_EQ(messages.payload(R"({"kind":"typing"})"), R"({"kind":"typing"})");
  EXPECT_EQ(messages.payload(large)->size(), large.size());
  // A large message that is not JSON is let go of just the same.
  EXPECT_FALSE(messages.payload(large + "]"));
  EXPECT_LE(messages.capacity(), JsonMessages::kKeptCapacity);
}

}  // namespace
}  // namespace pelaso::live
