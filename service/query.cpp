/*
 * Encodes a query as key=value pairs joined by '&', escaping keys and values alike. Blanks become
 * '+', which parseMediaTarget turns back into blanks.
 */
#include "service/client.h"

namespace pelaso::service {

namespace {

bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

void appendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    // Unsigned, so bytes above 127 stay positive for the shift and the table index.
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      // High half first: byte 0xC3 gives 12 and 3, written as "%C3".
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
}

}  // namespace

std::string encodeQuery(const Query& query) {
  std::string out;
  for (const auto& [key, values] : query) {
    // A key with several values is repeated for each one; a key with none adds nothing.
    for (const std::string& value : values) {
      if (!out.empty()) {
        out += '&';
      }
      appendEscaped(out, key);
      out += '=';
      appendEscaped(out, value);
    }
  }
  return out;
}

}  // namespace pelaso::service
