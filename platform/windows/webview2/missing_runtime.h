// No WebView2 runtime on this PC: a message box in Indonesian says so and offers the runtime's
// download page in the browser; the shell then ends cleanly. Windows only.
#pragma once

#ifdef _WIN32

#include <string_view>

#include "platform/launcher.h"

namespace pelaso::platform::webview2 {

inline constexpr std::string_view kRuntimeDownloadUri =
    "https://developer.microsoft.com/microsoft-edge/webview2/";
inline constexpr const wchar_t* kMissingRuntimeText =
    L"Pelaso Chat memerlukan Microsoft Edge WebView2 Runtime, yang belum terpasang di komputer "
    L"ini.\n\nBuka halaman unduhan WebView2 Runtime di browser sekarang? Setelah terpasang, "
    L"jalankan Pelaso Chat lagi.";

// Shows the box (caption `title`) and waits for the user; on "Yes" opens the download page with
// `browser` (a failure to open it is ignored: the box already named what is missing).
void offerRuntimeDownload(const std::wstring& title, Launcher& browser);

}  // namespace pelaso::platform::webview2

#endif
