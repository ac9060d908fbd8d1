// Names from outside made into file names. Whatever the bytes, the result is a plain name: valid
// UTF-8, not empty, at most the byte limit, no separator, control, direction mark or character
// Windows refuses, no dot or blank at either end, no Windows device name; a plain name comes back
// unchanged (so the rule is idempotent); only the last path element counts; a long plain name
// keeps its short extension.
#include "host/files/file_name.h"

#include <array>
#include <string>
#include <string_view>

#include "fuzz_check.h"

namespace {

using pelaso::files::kMaxFileNameBytes;
using pelaso::files::plainFileName;
using pelaso::fuzz::require;

bool validUtf8(std::string_view text) {
  try {
    (void)nlohmann::json(std::string(text)).dump();  // throws on bytes that are not UTF-8
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

bool holdsRefused(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (std::string_view("/\\<>:\"|?*").find(c) != std::string_view::npos) return true;
  }
  for (unsigned second = 0x80; second <= 0x9F; ++second) {  // C1 controls, U+0080..U+009F
    const char c1[] = {'\xC2', static_cast<char>(second), '\0'};
    if (text.find(c1) != std::string_view::npos) return true;
  }
  constexpr std::array<std::string_view, 11> kMarks = {
      "\xD8\x9C",     "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA",
      "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE",
      "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8"};
  for (const auto mark : kMarks) {
    if (text.find(mark) != std::string_view::npos) return true;
  }
  return text.find("\xE2\x81\xA9") != std::string_view::npos;
}

bool deviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (stem == device) return true;
  }
  if (stem.size() < 4 || (stem.substr(0, 3) != "COM" && stem.substr(0, 3) != "LPT")) return false;
  const std::string number = stem.substr(3);
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

bool edgeDotOrBlank(std::string_view name) {
  const auto edge = [](char c) { return c == '.' || c == ' '; };
  return edge(name.front()) || edge(name.back());
}

// Plain in every respect but, maybe, its length.
bool plainButLength(std::string_view name) {
  return !name.empty() && validUtf8(name) && !holdsRefused(name) && !edgeDotOrBlank(name) &&
         !deviceName(name);
}

bool plain(std::string_view name) {
  return plainButLength(name) && name.size() <= kMaxFileNameBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input = pelaso::fuzz::asText(bytes, size);
  const std::string name = plainFileName(input);

  require(plain(name), "the result is a plain name within the limit");
  require(plainFileName(name) == name, "the rule leaves its own result as it is");
  if (plain(input)) require(name == input, "a plain name comes back unchanged");

  std::string_view last = input;
  while (!last.empty() && (last.back() == '/' || last.back() == '\\')) last.remove_suffix(1);
  if (const auto slash = last.find_last_of("/\\"); slash != std::string_view::npos) {
    require(name == plainFileName(last.substr(slash + 1)), "only the last path element counts");
  }

  if (plainButLength(input) && input.size() > kMaxFileNameBytes) {
    const auto dot = input.rfind('.');
    if (dot != std::string_view::npos && dot > 0 && input.size() - dot <= 16) {
      const std::string_view extension = input.substr(dot);
      require(name.ends_with(extension), "a long name keeps its short extension");
      // The cut may leave a device name, which then gets its "_".
      std::string_view kept = std::string_view(name).substr(0, name.size() - extension.size());
      if (!input.starts_with("_") && kept.starts_with("_")) kept.remove_prefix(1);
      require(input.starts_with(kept), "a long name is cut, not changed");
    }
  }
  return 0;
}
