// The signed-in user's security identifier, for owner-only ACLs and per-user names. Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <string>
#include <vector>

namespace pelaso::platform::windows {

// The SID of the user the process runs as, as its bytes (a SID is variable in length).
// Throws std::runtime_error with the system's text.
std::vector<unsigned char> currentUserSid();
// The same SID in its string form ("S-1-5-21-...").
std::wstring currentUserSidText();

}  // namespace pelaso::platform::windows

#endif
