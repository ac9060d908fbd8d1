// The image on the Windows clipboard as PNG bytes (the system's bitmap, encoded with WIC).
// Windows only.
#pragma once

#ifdef _WIN32

#include <optional>
#include <string>

namespace pelaso::platform::windows {

// nullopt when the clipboard holds no image or cannot be opened. COM must be set up on the
// calling thread. Throws std::runtime_error when an image there cannot be encoded.
std::optional<std::string> clipboardImagePng();

}  // namespace pelaso::platform::windows

#endif
