#include "service/inbox/operations.h"
#include "service/inbox/request.h"

namespace pelaso::service::inbox {

std::string chats(Client& client, const ChatFilter& filter) {
  return dataOf(client, "GET", "/api/wa/chats", chatQuery(filter));
}

std::string members(Client& client, const std::string& deviceJid) {
  return dataOf(client, "GET", "/api/wa/devices/members", {{"device_jid", {deviceJid}}});
}

std::string labels(Client& client) { return dataOf(client, "GET", "/api/org/chat-labels", {}); }

std::string quickReplies(Client& client) {
  return dataOf(client, "GET", "/api/org/quick-replies", {});
}

std::string csSettings(Client& client) { return dataOf(client, "GET", "/api/org/cs-settings", {}); }

std::string contact(Client& client, const std::string& phone) {
  return dataOf(client, "GET", "/api/org/contacts/lookup", {{"phone", {phone}}});
}

std::string saveContact(Client& client, const nlohmann::json& contact) {
  return dataOf(client, "PUT", "/api/org/contacts", {}, jsonBody(contact));
}

std::string phoneBook(Client& client, const std::string& deviceJid, const std::string& search) {
  return dataOf(client, "GET", "/api/wa/contacts",
                {{"device_jid", {deviceJid}}, {"search", {search}}});
}

}  // namespace pelaso::service::inbox
