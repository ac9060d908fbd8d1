#include "host/files/file_name.h"

#include <array>
#include <cstdint>
#include <optional>

namespace pelaso::files {
namespace {

constexpr std::size_t kMaxExtensionBytes = 16;  // with its dot
constexpr char kReplacement = '_';

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string_view lastElement(std::string_view name) {
  while (!name.empty() && isSeparator(name.back())) name.remove_suffix(1);
  const auto at = name.find_last_of("/\\");
  return at == std::string_view::npos ? name : name.substr(at + 1);
}

// The code point at the start of `text` and its length in bytes; nullopt for a byte that does not
// start a valid UTF-8 sequence (overlong forms, surrogates and values past U+10FFFF included).
struct CodePoint {
  char32_t value;
  std::size_t length;
};
std::optional<CodePoint> decode(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return CodePoint{lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    value = value << 6 | (byte(i) & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return CodePoint{value, length};
}

// Characters no file name of ours holds: controls, the marks that turn text around (which make
// "fdp.exe" read as "exe.pdf"), and what Windows refuses in a name (":" would name a stream).
bool refused(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  if (c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
      (c >= 0x2066 && c <= 0x2069)) {
    return true;
  }
  constexpr std::u32string_view kWindows = U"<>:\"|?*";
  return kWindows.find(c) != std::u32string_view::npos;
}

std::string replaceRefused(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto point = decode(text);
    const std::size_t length = point ? point->length : 1;
    if (point && !refused(point->value)) {
      out.append(text.substr(0, length));
    } else {
      out += kReplacement;
    }
    text.remove_prefix(length);
  }
  return out;
}

bool dotOrBlank(char c) { return c == '.' || c == ' '; }

void trimEnd(std::string& text) {
  while (!text.empty() && dotOrBlank(text.back())) text.pop_back();
}

void trim(std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && dotOrBlank(text[start])) ++start;
  text.erase(0, start);
  trimEnd(text);
}

// Windows opens a device, not a file, for these names, whatever the extension.
bool reservedOnWindows(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string upper(stem);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
      upper == "CONOUT$") {
    return true;
  }
  if (!(upper.starts_with("COM") || upper.starts_with("LPT"))) return false;
  const std::string_view number = std::string_view(upper).substr(3);
  constexpr std::array<std::string_view, 12> kNumbers = {
      "1", "2", "3", "4", "5", "6", "7", "8", "9", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
  for (const auto candidate : kNumbers) {
    if (number == candidate) return true;
  }
  return false;
}

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// At most kMaxFileNameBytes, cut between characters of a valid UTF-8 text; the extension stays
// when it is short and something comes before it.
std::string cut(std::string name) {
  if (name.size() <= kMaxFileNameBytes) return name;
  const auto dot = name.rfind('.');
  const bool keepExtension =
      dot != std::string::npos && dot > 0 && name.size() - dot <= kMaxExtensionBytes;
  const std::string extension = keepExtension ? name.substr(dot) : std::string();
  std::size_t end = kMaxFileNameBytes - extension.size();
  while (end > 0 && continuationByte(name[end])) --end;
  name.resize(end);
  trimEnd(name);
  return name + extension;
}

// The plain form of `name`, or "" when nothing of it is left.
std::string plainOrEmpty(std::string_view name) {
  std::string plain = replaceRefused(lastElement(name));
  trim(plain);
  if (plain.empty()) return plain;
  plain = cut(std::move(plain));
  if (reservedOnWindows(plain)) plain = cut(kReplacement + plain);
  return plain;
}

}  // namespace

std::string plainFileName(std::string_view name, std::string_view fallback) {
  std::string plain = plainOrEmpty(name);
  if (plain.empty()) plain = plainOrEmpty(fallback);
  if (plain.empty()) plain = kFallbackFileName;
  return plain;
}

}  // namespace pelaso::files
