/*
 * Sends a media message by giving the client a function that builds the multipart form, so the
 * form can be built more than once for one call. Whether the caption joins the form is settled by
 * stepping over blanks from its front until something else, or the end, turns up.
 */
#include "service/uploads.h"

#include <array>

namespace pelaso::service {
namespace {

// The white space outside ASCII, as UTF-8: U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000.
constexpr std::array<std::string_view, 19> kWideBlanks = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

// Gives the byte length of the blank that text starts with, 0 when it starts with anything else.
// text must not be empty, because front() reads its first byte.
std::size_t blankAt(std::string_view text) {
  const char c = text.front();
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
  for (std::string_view blank : kWideBlanks) {
    if (text.starts_with(blank)) return blank.size();
  }
  return 0;
}

}  // namespace

bool captionHasText(std::string_view caption) {
  while (!caption.empty()) {
    const std::size_t n = blankAt(caption);
    if (n == 0) return true;
    // n is at least 1 here, so the loop ends. A space, U+00A0 and "x" go as 1 byte, 2 bytes, then
    // 0, which returns true.
    caption.remove_prefix(n);
  }
  return false;
}

std::optional<std::string> sendMedia(Client& client, const std::string& deviceJid,
                                     const std::string& chatJid, const std::string& localPath,
                                     const std::string& caption) {
  // Captures by reference, so body must not be called after sendMedia returns.
  BodyFn body = [&] {
    Body form{.contentType = "multipart/form-data", .multipart = true};
    form.parts.push_back({.name = "device_jid", .value = deviceJid});
    form.parts.push_back({.name = "chat_jid", .value = chatJid});
    if (captionHasText(caption)) form.parts.push_back({.name = "caption", .value = caption});
    form.parts.push_back({.name = "file",
                          .filePath = localPath,
                          .isFile = true,
                          .contentType = "application/octet-stream"});
    return form;
  };
  return client.call("POST", "/api/wa/media", {}, body);
}

}  // namespace pelaso::service
