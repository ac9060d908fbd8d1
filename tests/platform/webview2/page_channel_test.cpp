/*
 * Drives the channel between page and program without a web view. Messages from the page enter
 * through receive, which sorts them into ready, call, drop or ignored and hands calls on with a
 * reply function; events enter through emit and are held until the page is ready. Replies are
 * posted only from the UI hop, so a test sees none until it runs the queued work. pageLoading
 * starts a new document, which holds events again and cuts off replies to older calls.
 */
#include "platform/windows/webview2/page_channel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

namespace pelaso::platform::webview2 {
namespace {

using nlohmann::json;

constexpr const char* kPage = "https://app.pelaso.invalid/index.html";

// A channel whose posts are recorded and whose UI hops wait in a list until the test runs them.
struct Fixture {
  std::vector<json> posted;
  std::vector<std::function<void()>> onUi;
  std::vector<PageCall> calls;
  bool refuse = false;  // the view refuses the next post (a value it cannot read)
  // Declared last, so the lists and the flag its callbacks use exist before it and outlive it. The
  // callbacks capture this, so a Fixture has to stay where it was built.
  PageChannel channel{[this](const std::string& text) {
                        if (refuse) {
                          refuse = false;
                          return false;
                        }
                        posted.push_back(json::parse(text));
                        return true;
                      },
                      [this](std::function<void()> work) { onUi.push_back(std::move(work)); },
                      [this](PageCall call) { calls.push_back(std::move(call)); }};

  void runUi() {
    // Takes the list first: work that queues more would otherwise grow the vector during the loop.
    // Such new work waits for the next runUi.
    auto work = std::move(onUi);
    onUi.clear();
    for (auto& w : work) w();
  }
};

TEST(Webview2Channel, EventsWaitForTheReadyPageAndKeepTheirOrder) {
  Fixture f;
  f.channel.emit("live", "true");
  f.channel.emit("auth:expired", std::nullopt);
  EXPECT_TRUE(f.posted.empty());
  EXPECT_EQ(f.channel.receive(kPage, R"({"ready":true})").kind, PageMessage::Kind::ready);
  f.channel.emit("relay", "false");
  ASSERT_EQ(f.posted.size(), 3u);
  EXPECT_EQ(f.posted[0], json::parse(R"({"event":"live","payload":true})"));
  EXPECT_EQ(f.posted[1], json::parse(R"({"event":"auth:expired"})"));
  EXPECT_EQ(f.posted[2], json::parse(R"({"event":"relay","payload":false})"));

  // A reload: events wait again for the new document.
  f.channel.pageLoading();
  f.channel.emit("live", "false");
  EXPECT_EQ(f.posted.size(), 3u);
  f.channel.receive(kPage, R"({"ready":true})");
  // One more than before: only the held event goes out, and the three posted to the old document
  // are not repeated.
  EXPECT_EQ(f.posted.size(), 4u);
}

TEST(Webview2Channel, CallsAreAnsweredOnTheUiThreadWithTheirId) {
  Fixture f;
  EXPECT_EQ(f.channel.receive(kPage, R"({"id":7,"method":"Boot","args":[1,"x"]})").kind,
            PageMessage::Kind::call);
  f.channel.receive(kPage, R"({"id":8,"method":"Quit"})");
  ASSERT_EQ(f.calls.size(), 2u);
  EXPECT_EQ(json::parse(f.calls[0].message), json::parse(R"({"method":"Boot","args":[1,"x"]})"));
  EXPECT_EQ(json::parse(f.calls[1].message), json::parse(R"({"method":"Quit","args":[]})"));

  // Answered in reverse, so the posts show that replies go out in the order they were given and
  // carry the id of their own call.
  f.calls[1].reply({false, "alamat API tidak diizinkan"});
  f.calls[0].reply({true, R"({"user":null})"});
  EXPECT_TRUE(f.posted.empty());  // nothing posts off the UI thread
  f.runUi();
  ASSERT_EQ(f.posted.size(), 2u);
  EXPECT_EQ(f.posted[0],
            json::parse(R"({"reply":8,"ok":false,"error":"alamat API tidak diizinkan"})"));
  EXPECT_EQ(f.posted[1], json::parse(R"({"reply":7,"ok":true,"value":{"user":null}})"));
}

TEST(Webview2Channel, ValueTheViewRefusesStillSettlesAsNull) {
  Fixture f;
  f.channel.receive(kPage, R"({"id":1,"method":"Boot","args":[]})");
  f.calls[0].reply({true, "{broken"});
  // The refused post returns before json::parse, which would throw on the broken text. The refusal
  // lasts for one post, so the second try, with null, is recorded.
  f.refuse = true;
  f.runUi();
  ASSERT_EQ(f.posted.size(), 1u);
  EXPECT_EQ(f.posted[0], json::parse(R"({"reply":1,"ok":true,"value":null})"));
}

TEST(Webview2Channel, ReplyForAGoneDocumentReachesNotTheNextOne) {
  Fixture f;
  f.channel.receive(kPage, R"({"id":1,"method":"Messages","args":[]})");
  f.channel.pageLoading();  // the page's process ended and the page loads again
  // The new document reuses id 1, so the id alone cannot tell the two calls apart; without the
  // drop, the new call would settle with "old".
  f.channel.receive(kPage, R"({"id":1,"method":"Boot","args":[]})");
  f.calls[0].reply({true, R"("old")"});
  f.calls[1].reply({true, R"("new")"});
  f.runUi();
  ASSERT_EQ(f.posted.size(), 1u);
  EXPECT_EQ(f.posted[0], json::parse(R"({"reply":1,"ok":true,"value":"new"})"));
}

TEST(Webview2Channel, ReplyAfterTheChannelWentIsDropped) {
  std::vector<std::function<void()>> onUi;
  std::vector<PageCall> calls;
  {
    // The lists live outside this block, so the reply function and any queued work outlast the
    // channel.
    PageChannel channel([](const std::string&) { return true; },
                        [&](std::function<void()> w) { onUi.push_back(std::move(w)); },
                        [&](PageCall call) { calls.push_back(std::move(call)); });
    channel.receive(kPage, R"({"id":1,"method":"Boot","args":[]})");
  }
  calls[0].reply({true, "1"});
  for (auto& w : onUi) w();  // must not touch the channel that is gone
}

TEST(Webview2Channel, OnlyTheAppPageIsHeard) {
  const char* senders[] = {"https://example.com/", "https://app.pelaso.invalid/api/files/a.html",
                           "about:blank", ""};
  for (const char* sender : senders) {
    Fixture f;
    // Queued first, so that a ready wrongly accepted from this sender would show up in posted.
    f.channel.emit("live", "true");
    EXPECT_EQ(f.channel.receive(sender, R"({"ready":true})").kind, PageMessage::Kind::ignored);
    EXPECT_EQ(f.channel.receive(sender, R"({"id":1,"method":"Boot","args":[]})").kind,
              PageMessage::Kind::ignored);
    EXPECT_TRUE(f.calls.empty()) << sender;
    EXPECT_TRUE(f.posted.empty()) << sender;
  }
}

TEST(Webview2Channel, MalformedMessagesAreIgnored) {
  Fixture f;
  // An id has to be an integer, so "1" and 1.5 are refused, and a ready given as text does not
  // count.
  for (const char* text :
       {"", "[1]", R"("ready")", R"({"method":"Boot"})", R"({"id":"1","method":"Boot"})",
        R"({"id":1.5,"method":"Boot"})", R"({"ready":"yes"})", "{"}) {
    EXPECT_EQ(f.channel.receive(kPage, text).kind, PageMessage::Kind::ignored) << text;
  }
  EXPECT_TRUE(f.calls.empty());
  const auto drop = f.channel.receive(kPage, R"({"drop":{"x":12,"y":34}})");
  EXPECT_EQ(drop.kind, PageMessage::Kind::drop);
  EXPECT_EQ(drop.x, 12);
  EXPECT_EQ(drop.y, 34);
}

}  // namespace
}  // namespace pelaso::platform::webview2
