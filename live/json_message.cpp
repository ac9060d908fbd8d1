#include "live/json_message.h"

#include <simdjson.h>

#include <nlohmann/json.hpp>

namespace pelaso::live {

namespace {

// nlohmann stops reading at a NUL byte, which no JSON text holds.
bool nlohmannAccepts(std::string_view text) {
  return text.find('\0') == std::string_view::npos && nlohmann::json::accept(text);
}

}  // namespace

JsonMessages::JsonMessages() : parser_(std::make_unique<simdjson::dom::parser>()) {}

JsonMessages::~JsonMessages() = default;

std::optional<std::string> JsonMessages::payload(std::string_view data) {
  // A byte order mark is not JSON, although nlohmann would skip it.
  if (data.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  // The payload copy doubles as simdjson's padded input.
  std::string text;
  text.reserve(data.size() + simdjson::SIMDJSON_PADDING);
  text.assign(data);
  const bool parsed = !parser_->parse(text.data(), text.size(), false).error();
  if (parser_->capacity() > kKeptCapacity) parser_ = std::make_unique<simdjson::dom::parser>();
  if (parsed) return text;
  // simdjson refuses some valid JSON (integers beyond 64 bits, very deep nesting): what it
  // rejects, the slower but unlimited nlohmann decides.
  if (nlohmannAccepts(text)) return text;
  return std::nullopt;
}

std::size_t JsonMessages::capacity() const { return parser_->capacity(); }

}  // namespace pelaso::live
