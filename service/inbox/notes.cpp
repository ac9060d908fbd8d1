#include "service/inbox/operations.h"
#include "service/inbox/request.h"

namespace pelaso::service::inbox {
namespace {

// Overloads the header's chatQuery(ChatFilter) by argument count. Both keys are sent even when
// their values are empty.
Query chatQuery(const std::string& deviceJid, const std::string& chatJid) {
  return {{"device_jid", {deviceJid}}, {"chat_jid", {chatJid}}};
}

}  // namespace

std::string notes(Client& client, const std::string& deviceJid, const std::string& chatJid) {
  return dataOf(client, "GET", "/api/wa/chats/notes", chatQuery(deviceJid, chatJid));
}

std::string addNote(Client& client, const std::string& deviceJid, const std::string& chatJid,
                    const std::string& body) {
  return dataOf(client, "POST", "/api/wa/chats/notes", {},
                jsonBody({{"device_jid", deviceJid}, {"chat_jid", chatJid}, {"body", body}}));
}

void deleteNote(Client& client, const std::string& noteId) {
  sendOnly(client, "DELETE", "/api/wa/chats/notes", {{"id", {noteId}}});
}

std::string scheduled(Client& client, const std::string& deviceJid, const std::string& chatJid) {
  return dataOf(client, "GET", "/api/wa/chats/scheduled", chatQuery(deviceJid, chatJid));
}

std::string schedule(Client& client, const std::string& deviceJid, const std::string& chatJid,
                     const std::string& body, const std::string& sendAt) {
  // sendAt goes out as the text given; nothing here parses it, so its format is up to the caller.
  return dataOf(
      client, "POST", "/api/wa/chats/scheduled", {},
      jsonBody(
          {{"device_jid", deviceJid}, {"chat_jid", chatJid}, {"body", body}, {"send_at", sendAt}}));
}

void cancelScheduled(Client& client, const std::string& scheduledId) {
  sendOnly(client, "DELETE", "/api/wa/chats/scheduled", {{"id", {scheduledId}}});
}

}  // namespace pelaso::service::inbox
