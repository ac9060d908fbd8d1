#include "service/inbox/operations.h"
#include "service/inbox/request.h"

namespace pelaso::service::inbox {
namespace {

nlohmann::json chatBody(const std::string& deviceJid, const std::string& chatJid) {
  return {{"device_jid", deviceJid}, {"chat_jid", chatJid}};
}

}  // namespace

std::string messages(Client& client, const std::string& deviceJid, const std::string& chatJid,
                     const std::string& before, const std::string& beforeId) {
  Query query{{"device_jid", {deviceJid}}, {"chat_jid", {chatJid}}};
  // The two values travel as a pair: without `before` the id is dropped, and with it before_id
  // goes out even when empty.
  if (!before.empty()) {
    query["before"] = {before};
    query["before_id"] = {beforeId};
  }
  return dataOf(client, "GET", "/api/wa/chats/messages", query);
}

std::string messagesAround(Client& client, const std::string& deviceJid, const std::string& chatJid,
                           const std::string& messageId) {
  // This is the same path as in messages(); the `around` key sets the request apart, and no before
  // pair goes with it.
  return dataOf(client, "GET", "/api/wa/chats/messages",
                {{"device_jid", {deviceJid}}, {"chat_jid", {chatJid}}, {"around", {messageId}}});
}

std::string searchMessages(Client& client, const std::string& deviceJid, const std::string& text) {
  return dataOf(client, "GET", "/api/wa/chats/search",
                {{"device_jid", {deviceJid}}, {"q", {text}}});
}

std::string starred(Client& client, const std::string& deviceJid) {
  return dataOf(client, "GET", "/api/wa/chats/starred", {{"device_jid", {deviceJid}}});
}

void star(Client& client, const std::string& messageId, bool starred) {
  // The message is addressed by its id alone; no device or chat is sent.
  sendOnly(client, "PATCH", "/api/wa/messages/star", {},
           jsonBody({{"id", messageId}, {"starred", starred}}));
}

std::string sendText(Client& client, const std::string& deviceJid, const std::string& chatJid,
                     const std::string& text, const std::string& replyToId, const Texts& mentions) {
  nlohmann::json body = chatBody(deviceJid, chatJid);
  body["message"] = text;
  // Optional keys are added only when filled, so a plain text without reply or mentions sends just
  // device_jid, chat_jid and message.
  if (!replyToId.empty()) body["reply_to_id"] = replyToId;
  if (!mentions.empty()) body["mentions"] = mentions;
  return dataOf(client, "POST", "/api/wa/messages", {}, jsonBody(std::move(body)));
}

void markRead(Client& client, const std::string& deviceJid, const std::string& chatJid) {
  sendOnly(client, "POST", "/api/wa/chats/read", {}, jsonBody(chatBody(deviceJid, chatJid)));
}

void viewing(Client& client, const std::string& deviceJid, const std::string& chatJid, bool typing,
             bool leaving) {
  nlohmann::json body = chatBody(deviceJid, chatJid);
  // Both flags go out on every call, false included, so neither is left for the service to infer
  // from a missing key.
  body["typing"] = typing;
  body["leaving"] = leaving;
  sendOnly(client, "POST", "/api/wa/chats/viewing", {}, jsonBody(std::move(body)));
}

void presence(Client& client, const std::string& deviceJid, const std::string& chatJid) {
  sendOnly(client, "POST", "/api/wa/presence", {}, jsonBody(chatBody(deviceJid, chatJid)));
}

}  // namespace pelaso::service::inbox
