// The service envelope decoder (simdjson) against nlohmann as the oracle: a body is an envelope
// exactly when nlohmann reads a JSON object whose known keys hold what an envelope holds; code,
// message and errors agree, and data and meta are pieces of the body that read back to the values
// nlohmann found there.
#include "service/envelope.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.h"

namespace {

using nlohmann::ordered_json;
using pelaso::fuzz::require;

// The body as nlohmann reads it, and whether a key repeats in the envelope's own objects (the
// top, payload, errors): JSON leaves the meaning of a repeated key open, so only acceptance is
// compared for those.
struct Oracle {
  ordered_json value;
  bool repeatedKey = false;
};

std::optional<Oracle> oracleRead(std::string_view body) {
  struct Open {
    bool watched = false;  // the top object, payload or errors
    std::set<std::string> keys;
  };
  Oracle oracle;
  std::vector<Open> open;
  std::string topKey;  // the top object's key being read
  const auto watch = [&](int, ordered_json::parse_event_t event, ordered_json& parsed) {
    using E = ordered_json::parse_event_t;
    if (event == E::object_start || event == E::array_start) {
      const bool watched = event == E::object_start &&
                           (open.empty() || (open.size() == 1 && open.front().watched &&
                                             (topKey == "payload" || topKey == "errors")));
      open.push_back({watched, {}});
    } else if (event == E::object_end || event == E::array_end) {
      open.pop_back();
    } else if (event == E::key) {
      const std::string key = parsed.get<std::string>();
      if (open.size() == 1) topKey = key;
      if (open.back().watched && !open.back().keys.insert(key).second) oracle.repeatedKey = true;
    }
    return true;
  };
  if (!pelaso::fuzz::oneJsonText(body)) return std::nullopt;
  oracle.value = ordered_json::parse(body, watch, /*allow_exceptions=*/false);
  if (oracle.value.is_discarded()) return std::nullopt;
  return oracle;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The decoder's raw text for a value: a piece of the body, no blanks around it, same value.
void requireRaw(std::string_view body, const std::string& raw, const ordered_json* expected) {
  if (!expected) {
    require(raw.empty(), "absent data/meta decodes as \"\"");
    return;
  }
  require(!raw.empty() && !isBlank(raw.front()) && !isBlank(raw.back()),
          "data/meta have no blanks around them");
  require(body.find(raw) != std::string_view::npos, "data/meta are bytes of the body");
  const auto reread = ordered_json::parse(raw, nullptr, false);
  require(!reread.is_discarded() && reread == *expected, "data/meta read back to the same value");
}

const ordered_json* member(const ordered_json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// errors: null, or an object whose values are null or lists of texts.
bool errorListsValid(const ordered_json& errors) {
  if (errors.is_null()) return true;
  if (!errors.is_object()) return false;
  for (const auto& list : errors) {
    if (list.is_null()) continue;
    if (!list.is_array()) return false;
    for (const auto& text : list) {
      if (!text.is_string()) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view body = pelaso::fuzz::asText(bytes, size);
  const auto envelope = pelaso::service::decodeEnvelope(body);
  const auto oracle = oracleRead(body);
  if (oracle && oracle->repeatedKey) return 0;

  // What an envelope holds: message text or null; payload an object or null; errors an object of
  // lists of texts (or null); code and payload's data and meta anything.
  bool isEnvelope = oracle && oracle->value.is_object();
  const ordered_json* message = isEnvelope ? member(oracle->value, "message") : nullptr;
  const ordered_json* payload = isEnvelope ? member(oracle->value, "payload") : nullptr;
  const ordered_json* errors = isEnvelope ? member(oracle->value, "errors") : nullptr;
  if (message && !message->is_null() && !message->is_string()) isEnvelope = false;
  if (payload && !payload->is_null() && !payload->is_object()) isEnvelope = false;
  if (errors && !errorListsValid(*errors)) isEnvelope = false;
  require(envelope.has_value() == isEnvelope, "decoded exactly when nlohmann reads an envelope");
  if (!envelope) return 0;

  const ordered_json* code = member(oracle->value, "code");
  if (code && code->is_string()) {
    require(envelope->code == code->get<std::string>(), "code text");
  } else if (code && (code->is_number() || code->is_boolean())) {
    const auto reread = ordered_json::parse(envelope->code, nullptr, false);
    require(!reread.is_discarded() && reread == *code, "code number or boolean as sent");
  } else {
    require(envelope->code.empty(), "code of another kind is \"\"");
  }
  require(envelope->message == (message && message->is_string() ? message->get<std::string>() : ""),
          "message");

  const bool hasPayload = payload && payload->is_object();
  require(envelope->hasPayload == hasPayload, "hasPayload");
  requireRaw(body, envelope->data, hasPayload ? member(*payload, "data") : nullptr);
  requireRaw(body, envelope->meta, hasPayload ? member(*payload, "meta") : nullptr);

  std::vector<std::pair<std::string, std::vector<std::string>>> expectedErrors;
  if (errors && errors->is_object()) {
    for (const auto& [field, list] : errors->items()) {
      expectedErrors.emplace_back(field, list.is_null() ? std::vector<std::string>()
                                                        : list.get<std::vector<std::string>>());
    }
  }
  require(envelope->errors == expectedErrors, "errors in the body's order");
  return 0;
}
