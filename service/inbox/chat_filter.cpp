#include <string_view>

#include "service/inbox/operations.h"

namespace pelaso::service::inbox {
namespace {

// Absent and null keep the default; any other type fails the conversion.
template <class T>
void readKey(const nlohmann::json& json, std::string_view key, T& into) {
  const auto it = json.find(key);
  if (it != json.end() && !it->is_null()) into = it->get<T>();
}

}  // namespace

void from_json(const nlohmann::json& json, ChatFilter& filter) {
  // Reset first, so a reused filter keeps nothing from an earlier read and null input means all
  // defaults.
  filter = ChatFilter{};
  if (json.is_null()) return;
  if (!json.is_object()) {
    throw nlohmann::json::type_error::create(302, "ChatFilter must be an object", &json);
  }
  readKey(json, "device_jid", filter.deviceJid);
  readKey(json, "status", filter.status);
  readKey(json, "assignee", filter.assignee);
  readKey(json, "unanswered", filter.unanswered);
  readKey(json, "label", filter.label);
  readKey(json, "sort", filter.sort);
  if (const auto it = json.find("offset"); it != json.end() && !it->is_null()) {
    // get<std::int64_t>() would quietly cut 2.5 to 2, so floating-point numbers are refused here,
    // 20.0 included.
    if (!it->is_number_integer()) {
      throw nlohmann::json::type_error::create(302, "offset must be a whole number", &*it);
    }
    filter.offset = it->get<std::int64_t>();
  }
}

Query chatQuery(const ChatFilter& filter) {
  Query query{{"device_jid", {filter.deviceJid}}};
  auto optional = [&query](const char* key, const std::string& value) {
    if (!value.empty()) query[key] = {value};
  };
  optional("status", filter.status);
  optional("assignee", filter.assignee);
  if (filter.unanswered) query["unanswered"] = {"1"};
  optional("label", filter.label);
  optional("sort", filter.sort);
  // An offset of 50 goes out as "50"; zero and negative values are not sent.
  if (filter.offset > 0) query["offset"] = {std::to_string(filter.offset)};
  return query;
}

}  // namespace pelaso::service::inbox
