// The control connection's messages: "dial" from the service, "fail" from this PC.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelaso::relay {

struct RelayMsg {
  std::string op;      // "dial" or "fail"
  std::string stream;  // the service's name for the stream
  std::string addr;    // dial: host:port to connect to
  std::string error;   // fail: why, for people
};

// The message, or nullopt when it is not a JSON object whose known keys hold texts (null counts
// as empty, unknown keys are ignored).
std::optional<RelayMsg> decodeRelayMsg(std::string_view text);

// {"op":"fail","stream":...,"error":...}: exactly these keys, in this order.
std::string failMessage(const std::string& stream, const std::string& error);

}  // namespace pelaso::relay
