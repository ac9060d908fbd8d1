// Every inbox method sends exactly the request its rules describe: path, query keys (sorted,
// form-encoded, empty values kept or left out as the method says) and JSON body keys.
#include <gtest/gtest.h>

#include "tests/inbox/inbox_bridge.h"
#include "tests/inbox/method_cases.h"
#include "tests/support/http_peer.h"

namespace pelaso::test {
namespace {

using nlohmann::json;

// The peer answers every request alike, as the tests look at what was sent and not at the answer.
// It is declared before the page because the page's client needs its address, and so it also
// outlives that client.
class RequestRules : public ::testing::Test {
 protected:
  HttpPeer peer{[](const RecordedRequest&) {
    return jsonReply(200, R"({"code":"OK","message":"","payload":{"data":[]}})");
  }};
  InboxBridge page{peer.baseUrl()};
};

TEST_F(RequestRules, EachCallSendsItsRequest) {
  for (const auto& c : methodCases()) {
    SCOPED_TRACE(c.method + ": " + c.label);
    // The peer keeps the requests of earlier cases, so the count is taken anew each time; exactly
    // one more shows that a call is neither repeated nor split.
    const auto before = peer.requests().size();
    const auto result = page.call(c.method, c.args);
    ASSERT_TRUE(result.ok) << result.value;
    const auto sent = peer.requests();
    ASSERT_EQ(sent.size(), before + 1);
    const auto& request = sent.back();
    EXPECT_EQ(request.method, c.httpMethod);
    EXPECT_EQ(request.target, c.target);
    EXPECT_EQ(request.header("X-Organization"), "org-1");
    if (c.body) {
      EXPECT_EQ(request.header("Content-Type"), "application/json");
      // Compared as parsed JSON, so the order of the keys does not matter. Invalid text gives a
      // discarded value and fails the comparison without throwing.
      EXPECT_EQ(json::parse(request.body, nullptr, false), *c.body) << request.body;
    } else {
      EXPECT_FALSE(request.hasHeader("Content-Type"));
      EXPECT_EQ(request.body, "");
    }
  }
}

// Guards the table, not the bridge: each name needs at least one case. A new inbox method has to
// be added here by hand.
TEST_F(RequestRules, EveryInboxMethodIsCovered) {
  const char* names[] = {
      "Chats",      "Members",   "Messages",    "MessagesAround",  "SearchMessages", "Starred",
      "Star",       "SendText",  "MarkRead",    "Viewing",         "Presence",       "SetStatus",
      "SetPinned",  "SetLabels", "Assign",      "Transfer",        "Notes",          "AddNote",
      "DeleteNote", "Scheduled", "Schedule",    "CancelScheduled", "Labels",         "QuickReplies",
      "CSSettings", "Contact",   "SaveContact", "PhoneBook",
  };
  for (const char* name : names) {
    bool covered = false;
    for (const auto& c : methodCases()) covered = covered || c.method == name;
    EXPECT_TRUE(covered) << name;
  }
}

// The error text counts arguments from 1 and blames the whole argument for a wrong type inside it:
// the text "40" as offset is reported as argument 1 of Chats. SendText with three arguments lacks
// its reply id, the fourth, which must be given even when empty.
TEST_F(RequestRules, ArgumentsOfAnotherTypeAreRefusedBeforeSending) {
  struct Case {
    const char* method;
    json args;
    const char* error;
  };
  const Case cases[] = {
      {"Star", json::array({"m-1", "ya"}), "argumen ke-2 untuk Star tidak valid"},
      {"Chats", json::array({{{"device_jid", "d"}, {"offset", "40"}}}),
       "argumen ke-1 untuk Chats tidak valid"},
      {"Chats", json::array({{{"device_jid", "d"}, {"unanswered", 1}}}),
       "argumen ke-1 untuk Chats tidak valid"},
      {"SetLabels", json::array({"d", "c", json::array({"vip", 3})}),
       "argumen ke-3 untuk SetLabels tidak valid"},
      {"SendText", json::array({"d", "c", "halo"}), "argumen ke-4 untuk SendText tidak valid"},
      {"Viewing", json::array({"d", "c", true}), "argumen ke-4 untuk Viewing tidak valid"},
  };
  for (const auto& c : cases) {
    const auto result = page.call(c.method, c.args);
    EXPECT_FALSE(result.ok) << c.method;
    EXPECT_EQ(result.value, c.error);
  }
  EXPECT_TRUE(peer.requests().empty());
}

}  // namespace
}  // namespace pelaso::test
