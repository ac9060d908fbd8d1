// The shared inbox's service operations: one request per operation, built from its arguments,
// answered with the envelope's payload.data. They hold no state; every failure is the client's
// error text.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "service/client.h"

namespace pelaso::service::inbox {

// The chat list's query. Read from the page's object by its JSON keys; absent or null keys keep
// the defaults.
struct ChatFilter {
  std::string deviceJid;  // device_jid: always sent, also when empty
  std::string status;     // status
  std::string assignee;   // assignee: "me", "none" or a user id
  bool unanswered = false;
  std::string label;
  std::string sort;
  std::int64_t offset = 0;  // sent only when above 0
};

void from_json(const nlohmann::json& json, ChatFilter& filter);

// The query of Chats: device_jid always, the other keys only when set.
Query chatQuery(const ChatFilter& filter);

using Texts = std::vector<std::string>;

// Results are payload.data as raw JSON text, "null" when the answer carries none.

// Lists and the organisation's inbox settings (service/inbox/lists.cpp).
std::string chats(Client& client, const ChatFilter& filter);
std::string members(Client& client, const std::string& deviceJid);
std::string labels(Client& client);
std::string quickReplies(Client& client);
std::string csSettings(Client& client);
std::string contact(Client& client, const std::string& phone);
// The contact object goes out exactly as given.
std::string saveContact(Client& client, const nlohmann::json& contact);
std::string phoneBook(Client& client, const std::string& deviceJid, const std::string& search);

// Messages of a chat (service/inbox/conversation.cpp).
// before and beforeId are sent only with a non-empty before; beforeId then also when empty.
std::string messages(Client& client, const std::string& deviceJid, const std::string& chatJid,
                     const std::string& before, const std::string& beforeId);
std::string messagesAround(Client& client, const std::string& deviceJid, const std::string& chatJid,
                           const std::string& messageId);
std::string searchMessages(Client& client, const std::string& deviceJid, const std::string& text);
std::string starred(Client& client, const std::string& deviceJid);
void star(Client& client, const std::string& messageId, bool starred);
// reply_to_id only when not empty; mentions only when the list holds at least one entry.
std::string sendText(Client& client, const std::string& deviceJid, const std::string& chatJid,
                     const std::string& text, const std::string& replyToId, const Texts& mentions);
void markRead(Client& client, const std::string& deviceJid, const std::string& chatJid);
void viewing(Client& client, const std::string& deviceJid, const std::string& chatJid, bool typing,
             bool leaving);
void presence(Client& client, const std::string& deviceJid, const std::string& chatJid);

// Chat actions: device_jid and chat_jid plus the action's own fields; each answers the chat
// (service/inbox/chat_actions.cpp).
std::string setStatus(Client& client, const std::string& deviceJid, const std::string& chatJid,
                      const std::string& status);
std::string setPinned(Client& client, const std::string& deviceJid, const std::string& chatJid,
                      bool pinned);
// An empty list is sent as [], never as null.
std::string setLabels(Client& client, const std::string& deviceJid, const std::string& chatJid,
                      const Texts& labels);
// "" unassigns.
std::string assign(Client& client, const std::string& deviceJid, const std::string& chatJid,
                   const std::string& assigneeId);
// to and reason only when not empty.
std::string transfer(Client& client, const std::string& deviceJid, const std::string& chatJid,
                     const std::string& action, const std::string& to, const std::string& reason);

// Notes and scheduled messages (service/inbox/notes.cpp).
std::string notes(Client& client, const std::string& deviceJid, const std::string& chatJid);
std::string addNote(Client& client, const std::string& deviceJid, const std::string& chatJid,
                    const std::string& body);
void deleteNote(Client& client, const std::string& noteId);
std::string scheduled(Client& client, const std::string& deviceJid, const std::string& chatJid);
std::string schedule(Client& client, const std::string& deviceJid, const std::string& chatJid,
                     const std::string& body, const std::string& sendAt);
void cancelScheduled(Client& client, const std::string& scheduledId);

}  // namespace pelaso::service::inbox
