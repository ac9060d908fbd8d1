// The feed's message check: a message is handed on exactly when it is one JSON text (nlohmann as
// the oracle, a byte order mark refused), and then unchanged.
#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "live/json_message.h"

using pelaso::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static pelaso::live::JsonMessages messages;  // reused as a connection reuses it
  const std::string_view text = pelaso::fuzz::asText(bytes, size);
  const auto payload = messages.payload(text);
  const bool oneJsonText = !text.starts_with("\xEF\xBB\xBF") && pelaso::fuzz::oneJsonText(text);
  require(payload.has_value() == oneJsonText, "handed on exactly when it is one JSON text");
  if (payload) require(*payload == text, "handed on unchanged");
  return 0;
}
