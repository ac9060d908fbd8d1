// Standard Base64 with padding (RFC 4648 section 4), as the page sends and receives file bytes.
#pragma once

#include <string>
#include <string_view>

namespace pelaso::files {

std::string encodeBase64(std::string_view bytes);

// Line breaks are ignored; anything else outside the alphabet, or missing padding, throws
// pelaso::Error "illegal base64 data at input byte <n>".
std::string decodeBase64(std::string_view text);

}  // namespace pelaso::files
