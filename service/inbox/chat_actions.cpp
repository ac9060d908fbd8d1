#include "service/inbox/operations.h"
#include "service/inbox/request.h"

namespace pelaso::service::inbox {
namespace {

// One object with device_jid and chat_jid, then the action's own fields.
std::string chatAction(Client& client, std::string_view method, std::string_view path,
                       const std::string& deviceJid, const std::string& chatJid,
                       const nlohmann::json& fields) {
  nlohmann::json body = {{"device_jid", deviceJid}, {"chat_jid", chatJid}};
  // The fields are merged flat beside the ids, not nested: pinned gives
  // {"chat_jid":..,"device_jid":..,"pinned":true}. A field named like one of the ids would replace
  // it.
  for (const auto& [key, value] : fields.items()) body[key] = value;
  return dataOf(client, method, path, {}, jsonBody(std::move(body)));
}

}  // namespace

std::string setStatus(Client& client, const std::string& deviceJid, const std::string& chatJid,
                      const std::string& status) {
  // A braced pair that starts with a string makes nlohmann build an object here, not an array.
  return chatAction(client, "PATCH", "/api/wa/chats/status", deviceJid, chatJid,
                    {{"status", status}});
}

std::string setPinned(Client& client, const std::string& deviceJid, const std::string& chatJid,
                      bool pinned) {
  return chatAction(client, "PATCH", "/api/wa/chats/pin", deviceJid, chatJid, {{"pinned", pinned}});
}

std::string setLabels(Client& client, const std::string& deviceJid, const std::string& chatJid,
                      const Texts& labels) {
  // Built as an array from the start, so no labels go out as [] and never as null.
  nlohmann::json fields = nlohmann::json::object();
  fields["labels"] = nlohmann::json::array();
  for (const auto& label : labels) fields["labels"].push_back(label);
  return chatAction(client, "PATCH", "/api/wa/chats/labels", deviceJid, chatJid, fields);
}

std::string assign(Client& client, const std::string& deviceJid, const std::string& chatJid,
                   const std::string& assigneeId) {
  // An empty assigneeId is still sent, as an empty string, unlike the optional fields of transfer.
  return chatAction(client, "PATCH", "/api/wa/chats/assign", deviceJid, chatJid,
                    {{"assignee_id", assigneeId}});
}

std::string transfer(Client& client, const std::string& deviceJid, const std::string& chatJid,
                     const std::string& action, const std::string& to, const std::string& reason) {
  nlohmann::json fields = {{"action", action}};
  // An empty `to` or `reason` leaves its key out, so the body then holds only the ids and the
  // action.
  if (!to.empty()) fields["to"] = to;
  if (!reason.empty()) fields["reason"] = reason;
  return chatAction(client, "POST", "/api/wa/chats/transfer", deviceJid, chatJid, fields);
}

}  // namespace pelaso::service::inbox
