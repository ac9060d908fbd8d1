/*
 * Converts between bytes and padded base64 with OpenSSL's block functions, in steps small enough
 * for their int lengths. Encoding sizes its output up front; decoding first drops line breaks and
 * checks alphabet and padding itself, then trims the bytes that padding stood for.
 */
#include "host/files/base64.h"

#include <openssl/evp.h>

#include "service/error.h"

namespace pelaso::files {
namespace {

bool inAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

Error illegalAt(std::size_t offset) {
  return Error("illegal base64 data at input byte " + std::to_string(offset));
}

}  // namespace

std::string encodeBase64(std::string_view bytes) {
  // Rounds up to whole groups: 4 bytes give 4 * (6 / 3) = 8 characters. The final NUL that
  // EVP_EncodeBlock adds lands on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  std::size_t done = 0;
  // EVP_EncodeBlock takes an int length: go in large whole groups of three bytes.
  constexpr std::size_t kStep = 3 * (1 << 24);
  for (std::size_t at = 0; at < bytes.size(); at += kStep) {
    const std::size_t n = std::min(kStep, bytes.size() - at);
    done += static_cast<std::size_t>(EVP_EncodeBlock(
        reinterpret_cast<unsigned char*>(out.data() + done),
        reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int>(n)));
  }
  out.resize(done);
  return out;
}

std::string decodeBase64(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') continue;
    // Padding may only end the text: "QQ==" passes, a third '=' is refused, and so is any other
    // character after the first '=', except a line break.
    if (c == '=') {
      if (++padding > 2) throw illegalAt(i);
    } else if (!inAlphabet(c) || padding > 0) {
      throw illegalAt(i);
    }
    clean += c;
  }
  // Checked after line breaks are gone; the missing characters are reported at the end of the
  // input.
  if (clean.size() % 4 != 0) throw illegalAt(text.size());
  std::string out(clean.size() / 4 * 3, '\0');
  // A multiple of four, so no group is split between two steps.
  constexpr std::size_t kStep = 4 * (1 << 24);
  std::size_t done = 0;
  for (std::size_t at = 0; at < clean.size(); at += kStep) {
    const std::size_t n = std::min(kStep, clean.size() - at);
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + done),
                                        reinterpret_cast<const unsigned char*>(clean.data() + at),
                                        static_cast<int>(n));
    if (written < 0) throw illegalAt(at);
    done += static_cast<std::size_t>(written);
  }
  // For "QQ==" three bytes are written and two are padding, leaving one: "A".
  out.resize(done - padding);  // EVP_DecodeBlock counts the padding as zero bytes
  return out;
}

}  // namespace pelaso::files
