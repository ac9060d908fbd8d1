// The service's answer body: {code, message, payload: {data, meta}, errors}.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/error.h"

namespace pelaso::service {

struct Envelope {
  std::string code;
  std::string message;
  bool hasPayload = false;
  std::string data;  // payload.data as raw JSON text, "" when absent
  std::string meta;  // payload.meta as raw JSON text, "" when absent
  // Field name -> messages, in the order the service sent them.
  std::vector<std::pair<std::string, std::vector<std::string>>> errors;
};

// Decodes an envelope, keeping data and meta byte for byte; nullopt when the body is not one.
std::optional<Envelope> decodeEnvelope(std::string_view body);

// The error of an error answer: the first non-empty field list's first message, else message,
// else "permintaan gagal (HTTP <status>)".
Error apiError(const Envelope& envelope, int status);

}  // namespace pelaso::service
