/*
 * Asks in a message box whether to fetch the runtime, and passes the download address to the
 * launcher only on Yes.
 */
#include "platform/windows/webview2/missing_runtime.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace pelaso::platform::webview2 {

void offerRuntimeDownload(const std::wstring& title, Launcher& browser) {
  // The box has no owner window, hence the foreground and topmost flags.
  const int answer = MessageBoxW(nullptr, kMissingRuntimeText, title.c_str(),
                                 MB_YESNO | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
  if (answer != IDYES) return;
  try {
    browser.openUri(std::string(kRuntimeDownloadUri));
  } catch (const std::runtime_error&) {
  }
}

}  // namespace pelaso::platform::webview2
