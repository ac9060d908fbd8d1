// The system's table of MIME types by file extension: shared-mime-info's globs through GIO on
// Linux, the "Content Type" of the extension's class in the registry on Windows.
#pragma once

#include <string>
#include <string_view>

namespace pelaso::platform {

// The type for a lower-case extension with its dot (".png"); "" when the system knows none.
// Thread-safe.
std::string mimeForExtension(std::string_view extension);

}  // namespace pelaso::platform
