/*
 * Builds the table that pairs a page call with the one request it must send. The expected path,
 * query and body are written out by hand, apart from a few shared pieces for the device and the
 * chat, so the table does not rely on the encoder it helps to check. The pieces are joined as
 * plain text, so a query must be put together in its final key order. The table is built on first
 * use and then shared read-only.
 */
#include "tests/inbox/method_cases.h"

namespace pelaso::test {
namespace {

using nlohmann::json;

// The two numbers differ, so a method that swaps device and chat produces a visibly wrong request.
constexpr const char* kDevice = "6281234567890@s.whatsapp.net";
constexpr const char* kChat = "6281311112222@s.whatsapp.net";
// The two JIDs as they appear in a form-encoded query.
constexpr const char* kDeviceQ = "device_jid=6281234567890%40s.whatsapp.net";
// Must match the plain constant above: only the @ changes, to %40.
constexpr const char* kChatQ = "chat_jid=6281311112222%40s.whatsapp.net";

// Joins without encoding, so the query passed in must already be encoded and sorted.
std::string q(const std::string& path, const std::string& query) { return path + "?" + query; }

// Body shared by the requests about one chat. Without fields it holds just the two ids;
// chatBody({{"message", "x"}}) holds three keys. update() overwrites a key that is already there.
json chatBody(json fields = json::object()) {
  json body = {{"device_jid", kDevice}, {"chat_jid", kChat}};
  body.update(fields);
  return body;
}

// json::array() keeps the arguments positional: a plain braced list of pairs that start with a
// string would turn into an object. In json::array({{{"device_jid", kDevice}}}) the outer braces
// are the argument list, the next ones the filter object and the inner ones its key and value.
std::vector<MethodCase> build() {
  // c sorts before d, so the chat comes first although the page passes the device first. Keys such
  // as before and around sort ahead of both, which is why the cases put them in front of this
  // string; q and search go after the device.
  const std::string both = std::string(kChatQ) + "&" + kDeviceQ;  // keys in byte order
  // Every key is present but holds its empty value. The request drops all of them but device_jid,
  // which goes out even when empty.
  const json emptyFilter = {{"device_jid", ""},    {"status", ""}, {"assignee", ""},
                            {"unanswered", false}, {"label", ""},  {"sort", ""},
                            {"offset", 0}};
  // Here no key holds its empty value, so all seven are sent, sorted: assignee, device_jid, label,
  // offset, sort, status, unanswered. sort precedes status because o comes before t. The blank in
  // the label becomes +, and true becomes 1.
  json fullFilter = {{"device_jid", kDevice}, {"status", "open"},      {"assignee", "me"},
                     {"unanswered", true},    {"label", "perlu agen"}, {"sort", "oldest"},
                     {"offset", 40}};
  // Only the device and the offset differ from the empty filter. The expected query has the device
  // alone: -5 is treated like 0 and not sent as a number.
  json negativeOffset = emptyFilter;
  negativeOffset["device_jid"] = kDevice;
  negativeOffset["offset"] = -5;

  // An entry that stops after the target expects no body and keeps returnsData true; the DELETE
  // entries spell out nullopt to reach the false behind it. Empty values follow no common rule.
  // SendText leaves out an empty reply id and empty mentions but sends an empty message. SetLabels
  // sends [] for an empty, null or missing list. Assign sends an empty id, while Transfer drops
  // its empty fields. Messages sends before_id, even empty, but only along with before. A + in a
  // time becomes %2B, since a bare + in a query means a blank.
  return {
      // Chats
      {"empty filter: only an empty device_jid", "Chats", json::array({emptyFilter}), "GET",
       "/api/wa/chats?device_jid="},
      {"every filter key", "Chats", json::array({fullFilter}), "GET",
       "/api/wa/chats?assignee=me&" + std::string(kDeviceQ) +
           "&label=perlu+agen&offset=40&sort=oldest&status=open&unanswered=1"},
      {"negative offset is left out", "Chats", json::array({negativeOffset}), "GET",
       q("/api/wa/chats", kDeviceQ)},
      {"filter with keys left out", "Chats", json::array({{{"device_jid", kDevice}}}), "GET",
       q("/api/wa/chats", kDeviceQ)},
      {"null filter", "Chats", json::array({nullptr}), "GET", "/api/wa/chats?device_jid="},

      {"members", "Members", json::array({kDevice}), "GET", q("/api/wa/devices/members", kDeviceQ)},

      // Messages
      {"newest page", "Messages", json::array({kDevice, kChat, "", ""}), "GET",
       q("/api/wa/chats/messages", both)},
      {"before id without before is not sent", "Messages", json::array({kDevice, kChat, "", "m-9"}),
       "GET", q("/api/wa/chats/messages", both)},
      {"before sends an empty before_id", "Messages",
       json::array({kDevice, kChat, "2024-05-01T10:00:00Z", ""}), "GET",
       q("/api/wa/chats/messages", "before=2024-05-01T10%3A00%3A00Z&before_id=&" + both)},
      {"before with before_id", "Messages",
       json::array({kDevice, kChat, "2024-05-01T10:00:00.5+07:00", "m 9"}), "GET",
       q("/api/wa/chats/messages",
         "before=2024-05-01T10%3A00%3A00.5%2B07%3A00&before_id=m+9&" + both)},
      {"around", "MessagesAround", json::array({kDevice, kChat, "3EB0ABC"}), "GET",
       q("/api/wa/chats/messages", "around=3EB0ABC&" + both)},

      {"search", "SearchMessages", json::array({kDevice, "kain batik & ongkir"}), "GET",
       q("/api/wa/chats/search", std::string(kDeviceQ) + "&q=kain+batik+%26+ongkir")},
      {"empty search text is still sent", "SearchMessages", json::array({kDevice, ""}), "GET",
       q("/api/wa/chats/search", std::string(kDeviceQ) + "&q=")},
      {"starred", "Starred", json::array({kDevice}), "GET", q("/api/wa/chats/starred", kDeviceQ)},
      {"star", "Star", json::array({"m-1", true}), "PATCH", "/api/wa/messages/star",
       json{{"id", "m-1"}, {"starred", true}}, false},
      {"unstar", "Star", json::array({"m-1", false}), "PATCH", "/api/wa/messages/star",
       json{{"id", "m-1"}, {"starred", false}}, false},

      // SendText
      {"plain text", "SendText", json::array({kDevice, kChat, "Halo kak 😊", "", json::array()}),
       "POST", "/api/wa/messages", chatBody({{"message", "Halo kak 😊"}})},
      {"reply and mentions", "SendText",
       json::array(
           {kDevice, kChat, "@628111 cek ya", "3EB0X", json::array({"628111@s.whatsapp.net"})}),
       "POST", "/api/wa/messages",
       chatBody({{"message", "@628111 cek ya"},
                 {"reply_to_id", "3EB0X"},
                 {"mentions", json::array({"628111@s.whatsapp.net"})}})},
      {"null mentions and empty text", "SendText", json::array({kDevice, kChat, "", "", nullptr}),
       "POST", "/api/wa/messages", chatBody({{"message", ""}})},
      {"mentions left out", "SendText", json::array({kDevice, kChat, "x", ""}), "POST",
       "/api/wa/messages", chatBody({{"message", "x"}})},

      {"mark read", "MarkRead", json::array({kDevice, kChat}), "POST", "/api/wa/chats/read",
       chatBody(), false},
      {"viewing", "Viewing", json::array({kDevice, kChat, true, false}), "POST",
       "/api/wa/chats/viewing", chatBody({{"typing", true}, {"leaving", false}}), false},
      {"presence", "Presence", json::array({kDevice, kChat}), "POST", "/api/wa/presence",
       chatBody(), false},

      // Chat actions
      {"status", "SetStatus", json::array({kDevice, kChat, "resolved"}), "PATCH",
       "/api/wa/chats/status", chatBody({{"status", "resolved"}})},
      {"unpin", "SetPinned", json::array({kDevice, kChat, false}), "PATCH", "/api/wa/chats/pin",
       chatBody({{"pinned", false}})},
      {"labels", "SetLabels", json::array({kDevice, kChat, json::array({"vip", "komplain"})}),
       "PATCH", "/api/wa/chats/labels", chatBody({{"labels", json::array({"vip", "komplain"})}})},
      {"no labels: an empty array", "SetLabels", json::array({kDevice, kChat, json::array()}),
       "PATCH", "/api/wa/chats/labels", chatBody({{"labels", json::array()}})},
      {"null labels: an empty array", "SetLabels", json::array({kDevice, kChat, nullptr}), "PATCH",
       "/api/wa/chats/labels", chatBody({{"labels", json::array()}})},
      {"labels left out: an empty array", "SetLabels", json::array({kDevice, kChat}), "PATCH",
       "/api/wa/chats/labels", chatBody({{"labels", json::array()}})},
      {"assign", "Assign", json::array({kDevice, kChat, "7"}), "PATCH", "/api/wa/chats/assign",
       chatBody({{"assignee_id", "7"}})},
      {"unassign sends an empty id", "Assign", json::array({kDevice, kChat, ""}), "PATCH",
       "/api/wa/chats/assign", chatBody({{"assignee_id", ""}})},
      {"transfer request", "Transfer",
       json::array({kDevice, kChat, "request", "7", "perlu dicek gudang"}), "POST",
       "/api/wa/chats/transfer",
       chatBody({{"action", "request"}, {"to", "7"}, {"reason", "perlu dicek gudang"}})},
      {"transfer cancel: no to, no reason", "Transfer",
       json::array({kDevice, kChat, "cancel", "", ""}), "POST", "/api/wa/chats/transfer",
       chatBody({{"action", "cancel"}})},

      // Notes and scheduled messages
      {"notes", "Notes", json::array({kDevice, kChat}), "GET", q("/api/wa/chats/notes", both)},
      {"add note", "AddNote", json::array({kDevice, kChat, " cek stok "}), "POST",
       "/api/wa/chats/notes", chatBody({{"body", " cek stok "}})},
      {"delete note", "DeleteNote", json::array({"n/1"}), "DELETE", "/api/wa/chats/notes?id=n%2F1",
       std::nullopt, false},
      {"scheduled", "Scheduled", json::array({kDevice, kChat}), "GET",
       q("/api/wa/chats/scheduled", both)},
      {"schedule", "Schedule", json::array({kDevice, kChat, "Pengingat", "2030-01-02T03:04:05Z"}),
       "POST", "/api/wa/chats/scheduled",
       chatBody({{"body", "Pengingat"}, {"send_at", "2030-01-02T03:04:05Z"}})},
      {"cancel scheduled", "CancelScheduled", json::array({"s-1"}), "DELETE",
       "/api/wa/chats/scheduled?id=s-1", std::nullopt, false},

      // The organisation's settings, contacts and the phone book
      {"labels of the organisation", "Labels", json::array(), "GET", "/api/org/chat-labels"},
      {"quick replies", "QuickReplies", json::array(), "GET", "/api/org/quick-replies"},
      {"customer-service settings", "CSSettings", json::array(), "GET", "/api/org/cs-settings"},
      {"contact", "Contact", json::array({"6281311112222"}), "GET",
       "/api/org/contacts/lookup?phone=6281311112222"},
      {"save contact: the object as given", "SaveContact",
       json::array({{{"phone", "6281311112222"},
                     {"name", "Dewi"},
                     {"email", ""},
                     {"tags", json::array({"vip"})},
                     {"notes", "baris 1\nbaris 2"},
                     {"custom", {{"kota", "Solo"}, {"skor", 2.5}, {"x", nullptr}}}}}),
       "PUT", "/api/org/contacts",
       json{{"phone", "6281311112222"},
            {"name", "Dewi"},
            {"email", ""},
            {"tags", json::array({"vip"})},
            {"notes", "baris 1\nbaris 2"},
            {"custom", {{"kota", "Solo"}, {"skor", 2.5}, {"x", nullptr}}}}},
      {"phone book", "PhoneBook", json::array({kDevice, "0812"}), "GET",
       q("/api/wa/contacts", std::string(kDeviceQ) + "&search=0812")},
  };
}

}  // namespace

const std::vector<MethodCase>& methodCases() {
  // Built once, on the first call, and kept until the program ends, so callers can hold references
  // to its entries.
  static const std::vector<MethodCase> cases = build();
  return cases;
}

}  // namespace pelaso::test
