/*
 * Turns an answer body into an Envelope, and an error Envelope into the one text the user sees.
 * decodeEnvelope has the whole body validated first, then walks its top-level fields once with
 * simdjson's on-demand parser and hands payload and errors to their own readers. Values are read
 * in document order straight from the padded copy, which therefore has to outlive the walk. A
 * reader that meets a wrong type lets simdjson's exception out; decodeEnvelope turns it into
 * nullopt, so a half-filled Envelope is never returned.
 */
#include "service/envelope.h"

#include <simdjson.h>

#include <nlohmann/json.hpp>

namespace pelaso::service {

namespace {

namespace od = simdjson::ondemand;

// On-demand raw text can run on over the blanks before the next token: `12 ,` may yield `12 `,
// which this cuts back to `12`.
std::string_view trimTrailingSpace(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                           text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// The value's JSON text exactly as it appears in the body.
std::string rawText(od::value value) {
  switch (value.type()) {
    case od::json_type::object: {
      od::object object = value.get_object();
      return std::string(trimTrailingSpace(object.raw_json().value()));
    }
    case od::json_type::array: {
      od::array array = value.get_array();
      return std::string(trimTrailingSpace(array.raw_json().value()));
    }
    default:
      return std::string(trimTrailingSpace(value.raw_json_token()));
  }
}

// The result code is informational: text, or a number/boolean written as it was sent.
std::string codeText(od::value value) {
  switch (value.type()) {
    case od::json_type::string:
      return std::string(value.get_string().value());
    case od::json_type::number:
    case od::json_type::boolean:
      return std::string(trimTrailingSpace(value.raw_json_token()));
    default:
      // Null, an object or an array gives an empty code instead of failing the whole decode.
      return {};
  }
}

// Null reads as empty; any other value that is not a string throws, and the whole body then counts
// as undecodable.
std::string optionalString(od::value value) {
  if (value.is_null()) {
    return {};
  }
  return std::string(value.get_string().value());
}

void readPayload(od::value value, Envelope& envelope) {
  if (value.is_null()) {
    // A null payload leaves hasPayload false, just like an absent one.
    return;
  }
  envelope.hasPayload = true;
  for (auto field : value.get_object()) {
    const std::string_view key = field.unescaped_key();
    if (key == "data") {
      // A null is kept as the text `null`, so an empty `data` means the key was absent.
      envelope.data = rawText(field.value());
    } else if (key == "meta") {
      envelope.meta = rawText(field.value());
    }
  }
}

void readErrors(od::value value, Envelope& envelope) {
  if (value.is_null()) {
    return;
  }
  for (auto field : value.get_object()) {
    std::pair<std::string, std::vector<std::string>> entry{
        std::string(field.unescaped_key().value()), {}};
    od::value messages = field.value();
    // A null list still makes an entry, one without messages, which apiError passes over.
    if (!messages.is_null()) {
      for (auto message : messages.get_array()) {
        entry.second.emplace_back(message.get_string().value());
      }
    }
    envelope.errors.push_back(std::move(entry));
  }
}

// The whole body must be a valid JSON object; the on-demand pass only checks what it reads.
bool isJsonObject(const simdjson::padded_string& padded, std::string_view body) {
  simdjson::dom::parser validator;
  simdjson::dom::element root;
  const simdjson::error_code error = validator.parse(padded).get(root);
  if (error == simdjson::SUCCESS) {
    return root.is_object();
  }
  // Integers beyond 64 bits are still JSON; simdjson only cannot hold them. nlohmann stops
  // reading at a NUL byte, which no JSON text holds.
  const auto start = body.find_first_not_of(" \t\r\n");
  return error == simdjson::NUMBER_ERROR && start != std::string_view::npos && body[start] == '{' &&
         body.find('\0') == std::string_view::npos && nlohmann::json::accept(body);
}

}  // namespace

std::optional<Envelope> decodeEnvelope(std::string_view body) {
  // simdjson may read a little beyond the end of its input, so the body is copied into a buffer
  // with padding.
  const simdjson::padded_string padded(body);
  if (!isJsonObject(padded, body)) {
    return std::nullopt;
  }
  try {
    od::parser parser;
    od::document document = parser.iterate(padded);
    Envelope envelope;
    for (auto field : document.get_object()) {
      const std::string_view key = field.unescaped_key();
      if (key == "code") {
        envelope.code = codeText(field.value());
      } else if (key == "message") {
        envelope.message = optionalString(field.value());
      } else if (key == "payload") {
        readPayload(field.value(), envelope);
      } else if (key == "errors") {
        readErrors(field.value(), envelope);
      }
    }
    return envelope;
  } catch (const simdjson::simdjson_error&) {
    return std::nullopt;
  }
}

Error apiError(const Envelope& envelope, int status) {
  for (const auto& [field, messages] : envelope.errors) {
    // Empty lists are skipped: {"a":[],"b":["x","y"]} gives "x", whatever the message says.
    if (!messages.empty()) {
      return Error(messages.front());
    }
  }
  if (!envelope.message.empty()) {
    return Error(envelope.message);
  }
  return Error("permintaan gagal (HTTP " + std::to_string(status) + ")");
}

}  // namespace pelaso::service
