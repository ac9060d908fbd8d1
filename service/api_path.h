// The path a request really reaches. The service reads escapes and dot segments, so a guard that
// judged the path as written could pass "/api/%61uth/logout" or "/api/./auth/logout"; guards judge
// this form instead, and the request goes out with the path exactly as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelaso::service {

// The path part (before "?" or "#") as a server reads it: escapes decoded once, backslashes read as
// slashes, repeated slashes as one, "." and ".." segments resolved. nullopt when the path holds a
// blank or a control character as written, or a broken escape: it cannot be sent as it stands.
std::optional<std::string> effectivePath(std::string_view path);

// The same before dot segments are resolved: escapes decoded once, backslashes as slashes.
std::optional<std::string> decodedPath(std::string_view path);

}  // namespace pelaso::service
