// The relay's control messages and allow-list. Whatever a dial names, an allowed address is a
// plain DNS name (labels of letters, digits and hyphens between dots, no empty label, at most 253
// characters) that is one of the relay domains or a name under one, on port 443, 80 or 5222. The
// input is read both as a control message and as a bare address; a decoded message's texts come
// back unchanged through a "fail" answer.
#include <algorithm>
#include <cctype>
#include <string>

#include "fuzz_check.h"
#include "relay/relay_allowed.h"
#include "relay/relay_message.h"

namespace {

using pelaso::fuzz::require;
using pelaso::relay::RelayDomains;

const RelayDomains kDomains{"whatsapp.net", "whatsapp.com"};

bool plainDnsName(std::string_view name) {
  if (name.empty() || name.size() > 253) return false;
  std::size_t label = 0;
  for (const char c : name) {
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
      ++label;
    } else {
      return false;
    }
  }
  return label > 0;
}

bool ofTheDomains(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::any_of(kDomains.begin(), kDomains.end(), [&name](const std::string& domain) {
    return name == domain || name.ends_with("." + domain);
  });
}

void checkAddress(std::string_view address) {
  if (!pelaso::relay::relayAllowed(address, kDomains)) return;
  const auto parts = pelaso::relay::splitHostPort(address);
  require(parts.has_value(), "an allowed address has a host and a port");
  require(address == parts->host + ":" + parts->port ||
              address == "[" + parts->host + "]:" + parts->port,
          "the host and port are the address's own");
  require(plainDnsName(parts->host), "an allowed host is a plain DNS name");
  require(ofTheDomains(parts->host), "an allowed host is of the relay domains");
  require(parts->port == "443" || parts->port == "80" || parts->port == "5222",
          "an allowed port is 443, 80 or 5222");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text = pelaso::fuzz::asText(bytes, size);
  checkAddress(text);
  const auto msg = pelaso::relay::decodeRelayMsg(text);
  if (!msg) return 0;
  checkAddress(msg->addr);
  const auto answer =
      pelaso::relay::decodeRelayMsg(pelaso::relay::failMessage(msg->stream, msg->error));
  require(answer && answer->op == "fail" && answer->stream == msg->stream &&
              answer->error == msg->error && answer->addr.empty(),
          "a fail answer carries the stream and the error unchanged");
  return 0;
}
