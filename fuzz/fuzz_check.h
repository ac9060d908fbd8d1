// What the fuzz targets share: the input as text, and a property check that ends the run (libFuzzer
// then keeps the input as a crash) with the property that broke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

namespace pelaso::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// One JSON text (RFC 8259) as nlohmann judges it, except that nlohmann takes a NUL byte for the
// end of its input and ignores what follows; no JSON text holds a NUL byte.
inline bool oneJsonText(std::string_view text) {
  return text.find('\0') == std::string_view::npos && nlohmann::json::accept(text);
}

inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

}  // namespace pelaso::fuzz
