// The user's standard folders on Windows: the known folders of the shell and the temporary
// folder. The Windows side of platform/paths.h lives in known_folders.cpp. Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>
// windows.h first: shlobj.h needs its types.
#include <shlobj.h>

#include <filesystem>
#include <optional>

namespace pelaso::platform::windows {

// The known folder's path (FOLDERID_RoamingAppData, FOLDERID_Downloads, ...); nullopt when the
// shell cannot name it.
std::optional<std::filesystem::path> knownFolder(REFKNOWNFOLDERID id);

// The user's temporary folder (GetTempPathW: TMP, TEMP, the profile's), without a trailing
// separator; nullopt when the system names none.
std::optional<std::filesystem::path> temporaryFolder();

}  // namespace pelaso::platform::windows

#endif
