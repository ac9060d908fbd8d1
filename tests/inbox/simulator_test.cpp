// The inbox methods against the simulator: what the service receives and answers when the page
// pages through a thread, sends, labels, transfers and saves a contact.
#include <gtest/gtest.h>

#include <set>

#include "tests/inbox/inbox_bridge.h"
#include "tests/support/sim_process.h"

namespace pelaso::test {
namespace {

using nlohmann::json;

// Signs a page bridge in to the simulator, calls inbox methods by name, and compares the answers
// and, through the simulator's request log, the query or body that was sent. One simulator process
// serves the whole suite, so the fixture's constructor resets it and signs in as the owner before
// each test. The helpers read the latest logged request for a path, so a test must look before it
// sends another to the same path.
constexpr const char* kBatik = "0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a";
constexpr const char* kShop = "6281234567890@s.whatsapp.net";

json filter(json fields = json::object()) {
  // Defaults that update() overrides key by key. The unanswered test shows that empty strings,
  // false and offset 0 stay out of the query.
  json f = {{"device_jid", kShop}, {"status", ""}, {"assignee", ""}, {"unanswered", false},
            {"label", ""},         {"sort", ""},   {"offset", 0}};
  f.update(fields);
  return f;
}

class InboxOnSimulator : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = std::make_unique<SimProcess>(); }
  static void TearDownTestSuite() { sim_.reset(); }

  InboxOnSimulator() {
    // Undoes what the test before changed, such as cleared labels. The member page is already
    // built here, which needs sim_ to be set; SetUpTestSuite runs before the first fixture.
    sim().control("POST", "/reset");
    signIn("owner@demo.test");
  }

  static SimProcess& sim() { return *sim_; }

  // Also usable in mid-test: the later calls of page then go out as the new user.
  void signIn(const std::string& email) {
    page.client.login(email, "demo-pelaso");
    page.client.setOrg(kBatik);
  }

  json chats(json fields = json::object()) {
    // Arguments are positional, so the single filter object still has to be wrapped in an array.
    return page.value("Chats", json::array({filter(std::move(fields))}));
  }

  json chatNamed(const std::string& prefix) {
    // The first chat whose name matches wins. Without a match the failure is recorded but the test
    // runs on with an empty object.
    for (const auto& chat : chats()) {
      if (chat["name"].get<std::string>().starts_with(prefix)) return chat;
    }
    ADD_FAILURE() << "no chat " << prefix;
    return json::object();
  }

  json lastRequest(const std::string& path) {
    // The log's last entry is the newest; a path never requested gives a null value.
    const auto log = sim().requests(path);
    return log.empty() ? json() : log.back();
  }

  InboxBridge page{sim().url()};

 private:
  static inline std::unique_ptr<SimProcess> sim_;
};

TEST_F(InboxOnSimulator, PagingWithBeforeIdReachesEveryMessageOnce) {
  const auto chat = chatNamed("Hartini")["chat_jid"].get<std::string>();
  std::set<std::string> ids;
  auto page1 = page.value("Messages", json::array({kShop, chat, "", ""}));
  std::size_t pages = 1;
  // A full page means there may be more. With 320 messages, six pages of 50 make 300 and the
  // seventh brings 20, which ends the loop; pages starts at 1 for the page fetched above and rises
  // to 7.
  for (json current = page1; current.size() == 50; ++pages) {
    for (const auto& m : current) ids.insert(m["id"].get<std::string>());
    // Refers into current. Its fields are copied into the arguments before the assignment replaces
    // current, so it must not be used after that.
    const auto& oldest = current.back();
    current = page.value("Messages", json::array({kShop, chat, oldest["sent_at"], oldest["id"]}));
    // The loop condition will fail on a short page before its body can collect it, so its ids are
    // added here.
    if (current.size() < 50) {
      for (const auto& m : current) ids.insert(m["id"].get<std::string>());
    }
  }
  EXPECT_EQ(ids.size(), 320u);
  EXPECT_EQ(pages, 7u);
  const auto query = lastRequest("/api/wa/chats/messages")["query"].get<std::string>();
  EXPECT_TRUE(query.starts_with("before=")) << query;
  EXPECT_NE(query.find("&before_id="), std::string::npos) << query;

  // Around a message of the second page: that message and its neighbours.
  const auto target = page.value("Messages", json::array({kShop, chat, "", ""})).back();
  const auto around =
      page.value("MessagesAround", json::array({kShop, chat, target["message_id"]}));
  EXPECT_EQ(around.size(), 50u);
  // Index 24 of 50 leaves 24 entries before the target and 25 after it. As the last of the newest
  // 50 it has enough neighbours on both sides for a full list.
  EXPECT_EQ(around[24]["message_id"], target["message_id"]);
}

TEST_F(InboxOnSimulator, UnansweredTabListsOnlyChatsWaitingForAnAnswer) {
  const auto waiting = chats({{"status", "open"}, {"unanswered", true}});
  EXPECT_EQ(lastRequest("/api/wa/chats")["query"],
            "device_jid=6281234567890%40s.whatsapp.net&status=open&unanswered=1");
  ASSERT_FALSE(waiting.empty());
  for (const auto& chat : waiting) {
    EXPECT_EQ(chat["status"], "open");
    EXPECT_FALSE(chat["last_from_me"].get<bool>());
  }
  // Must be strictly fewer, which shows that the filter left something out. This call sends a new
  // request, so the query had to be compared first.
  EXPECT_LT(waiting.size(), chats().size());
}

TEST_F(InboxOnSimulator, SentTextBecomesTheNewestMessage) {
  const auto chat = chatNamed("Hartini")["chat_jid"].get<std::string>();
  const auto sent =
      page.value("SendText", json::array({kShop, chat, "Siap bu, dikirim besok 🙏", "", json()}));
  const auto body = json::parse(lastRequest("/api/wa/messages")["body"].get<std::string>());
  // Compares the whole body: the empty string and the null passed as the last two arguments must
  // not appear as keys.
  EXPECT_EQ(
      body,
      json({{"device_jid", kShop}, {"chat_jid", chat}, {"message", "Siap bu, dikirim besok 🙏"}}));

  // Messages lists the newest first, so the sent text is at index 0.
  const auto newest = page.value("Messages", json::array({kShop, chat, "", ""}))[0];
  EXPECT_EQ(newest["message_id"], sent["message_id"]);
  EXPECT_TRUE(newest["from_me"].get<bool>());
  EXPECT_EQ(newest["sent_by_name"], "Rina Kusumawati");
}

TEST_F(InboxOnSimulator, LabelsLeftOutAreClearedNotRefused) {
  const auto chat = chatNamed("Hartini");
  ASSERT_FALSE(chat["labels"].empty());
  // json() is null where the page would pass a list; the answer must hold an empty list. The
  // assertion above makes sure there was something to clear.
  const auto changed = page.value("SetLabels", json::array({kShop, chat["chat_jid"], json()}));
  EXPECT_EQ(changed["labels"], json::array());
  EXPECT_EQ(changed["id"], chat["id"]);
}

TEST_F(InboxOnSimulator, ChatActionsAnswerTheChatAndRefusalsCarryTheServiceText) {
  const auto chat = chatNamed("Hartini")["chat_jid"];
  // Refused here because no transfer is pending. The same call succeeds further down, after the
  // request has set transfer_to to "2", and empties it again.
  auto result = page.call("Transfer", json::array({kShop, chat, "cancel", "", ""}));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.value, "Tidak ada permintaan oper untuk chat ini");

  const auto assigned = page.value("Assign", json::array({kShop, chat, "1"}));
  EXPECT_EQ(assigned["assignee_id"], "1");
  const auto requested =
      page.value("Transfer", json::array({kShop, chat, "request", "2", "perlu harga grosir"}));
  EXPECT_EQ(requested["transfer_to"], "2");
  const auto cancelled = page.value("Transfer", json::array({kShop, chat, "cancel", "", ""}));
  EXPECT_EQ(cancelled["transfer_to"], "");

  // The unknown status reaches the service unchanged, and its own text comes back.
  result = page.call("SetStatus", json::array({kShop, chat, "selesai"}));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.value, "Status harus open atau resolved.");
}

TEST_F(InboxOnSimulator, AnAgentWhoMayOnlyReadIsRefusedChanges) {
  signIn("agent@demo.test");
  const auto chat = chatNamed("Hartini")["chat_jid"];
  for (const auto& [method, args] : std::initializer_list<std::pair<const char*, json>>{
           {"SendText", json::array({kShop, chat, "Halo", "", json::array()})},
           {"SetStatus", json::array({kShop, chat, "resolved"})},
           {"Assign", json::array({kShop, chat, "2"})},
           {"AddNote", json::array({kShop, chat, "catatan"})},
       }) {
    const auto result = page.call(method, args);
    EXPECT_FALSE(result.ok) << method;
    EXPECT_EQ(result.value, "Anda tidak memiliki izin untuk melakukan tindakan ini") << method;
  }
  // Reading still works for the same user and chat, so the refusals above concern the right to
  // change, not the sign-in.
  EXPECT_TRUE(page.call("Notes", json::array({kShop, chat})).ok);
}

TEST_F(InboxOnSimulator, NotesAndScheduledMessagesComeAndGo) {
  const auto chat = chatNamed("Hartini")["chat_jid"];
  const auto note = page.value("AddNote", json::array({kShop, chat, "Minta diskon 5%"}));
  EXPECT_EQ(page.call("DeleteNote", json::array({note["id"]})).value, "null");
  for (const auto& n : page.value("Notes", json::array({kShop, chat}))) {
    EXPECT_NE(n["id"], note["id"]);
  }

  // A date this far ahead keeps the message pending, so the first cancel finds it unsent and the
  // second is refused because of the first.
  const auto entry = page.value(
      "Schedule", json::array({kShop, chat, "Pengingat order", "2999-01-01T02:00:00.000Z"}));
  EXPECT_EQ(entry["status"], "pending");
  EXPECT_TRUE(page.call("CancelScheduled", json::array({entry["id"]})).ok);
  const auto again = page.call("CancelScheduled", json::array({entry["id"]}));
  EXPECT_EQ(again.value, "Pesan terjadwal ini sudah dikirim atau dibatalkan");
}

TEST_F(InboxOnSimulator, ContactIsSavedAsThePageGaveIt) {
  const auto phone = "6281311119999";
  // In nlohmann's braces, a list made only of pairs that start with a string becomes an object, so
  // custom is an object, while tags becomes an array with one string.
  const json contact = {{"phone", phone},
                        {"name", "Bu Sri"},
                        {"email", "sri@contoh.id"},
                        {"company", ""},
                        {"tags", {"reseller"}},
                        {"notes", "Ambil Senin"},
                        {"custom", {{"kota", "Klaten"}, {"level", 2}}}};
  const auto saved = page.value("SaveContact", json::array({contact}));
  // Equality over the whole body: the empty company is sent as "", unlike empty filter fields, and
  // level stays a number.
  EXPECT_EQ(json::parse(lastRequest("/api/org/contacts")["body"].get<std::string>()), contact);
  EXPECT_EQ(page.value("Contact", json::array({phone})), saved);
  EXPECT_EQ(saved["custom"], contact["custom"]);

  const auto labels = page.value("Labels", json::array());
  EXPECT_FALSE(labels.empty());
  EXPECT_EQ(page.value("CSSettings", json::array())["sla_minutes"], 15);
}

}  // namespace
}  // namespace pelaso::test
