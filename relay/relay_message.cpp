/*
 * Turns control messages from JSON text into RelayMsg and builds the "fail" reply, reporting
 * malformed input as nullopt.
 */
#include "relay/relay_message.h"

#include <nlohmann/json.hpp>

namespace pelaso::relay {

namespace {

// False when the key holds something other than a text or null.
bool readText(const nlohmann::json& object, const char* key, std::string& out) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

std::optional<RelayMsg> decodeRelayMsg(std::string_view text) {
  // With exceptions off, bad JSON yields a discarded value, which is not an object and so fails
  // the next test.
  const auto value = nlohmann::json::parse(text, nullptr, false);
  if (!value.is_object()) return std::nullopt;
  RelayMsg msg;
  if (!readText(value, "op", msg.op) || !readText(value, "stream", msg.stream) ||
      !readText(value, "addr", msg.addr) || !readText(value, "error", msg.error)) {
    return std::nullopt;
  }
  return msg;
}

std::string failMessage(const std::string& stream, const std::string& error) {
  // The plain json type would sort the keys.
  nlohmann::ordered_json message;
  message["op"] = "fail";
  message["stream"] = stream;
  message["error"] = error;
  // Invalid UTF-8 in either text is replaced; the default handler would throw.
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace pelaso::relay
