// Base64 as the page sends and receives file bytes. Any bytes survive encoding and decoding; a
// text decodes exactly when a plain RFC 4648 reading (line breaks skipped, padding required, "="
// only at the end) accepts it, to the same bytes; a failure is the user-facing error, nothing
// else.
#include "host/files/base64.h"

#include <optional>
#include <string>

#include "fuzz_check.h"
#include "service/error.h"

namespace {

using pelaso::fuzz::require;

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::optional<std::string> referenceDecode(std::string_view text) {
  std::string clean;
  for (const char c : text) {
    if (c != '\r' && c != '\n') clean += c;
  }
  if (clean.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (std::size_t at = 0; at < clean.size(); at += 4) {
    const bool last = at + 4 == clean.size();
    std::size_t pad = 0;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char c = clean[at + i];
      if (c == '=' && last && i >= 2) {
        ++pad;
        group <<= 6;
        continue;
      }
      const int value = sextet(c);
      if (value < 0 || pad > 0) return std::nullopt;
      group = group << 6 | static_cast<std::uint32_t>(value);
    }
    out += static_cast<char>(group >> 16);
    if (pad < 2) out += static_cast<char>(group >> 8 & 0xFF);
    if (pad < 1) out += static_cast<char>(group & 0xFF);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input = pelaso::fuzz::asText(bytes, size);
  using pelaso::files::decodeBase64;
  using pelaso::files::encodeBase64;

  const std::string encoded = encodeBase64(input);
  require(encoded.size() == (input.size() + 2) / 3 * 4, "encoded length");
  require(referenceDecode(encoded) == std::optional<std::string>(input), "encoding is standard");
  require(decodeBase64(encoded) == input, "bytes survive encoding and decoding");

  const auto expected = referenceDecode(input);
  std::optional<std::string> decoded;
  try {
    decoded = decodeBase64(input);
  } catch (const pelaso::Error& e) {
    require(std::string_view(e.what()).starts_with("illegal base64 data at input byte "),
            "a failure names the byte");
  }
  require(decoded == expected,
          "decodes exactly the texts a plain reading decodes, to the same bytes");
  return 0;
}
