#ifdef _WIN32

#include "platform/windows/system_proxy.h"

#include <windows.h>
// windows.h first: winhttp.h needs its types.
#include <winhttp.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/proxy_setting.h"
#include "platform/windows/wide_text.h"

namespace pelaso::platform::windows {
namespace {

// Takes a string WinHTTP allocated: its text, and the memory freed.
std::string takeText(LPWSTR text) {
  if (text == nullptr) return {};
  std::string out;
  try {
    out = toUtf8(text);
  } catch (const std::runtime_error&) {
  }
  GlobalFree(text);
  return out;
}

}  // namespace

std::optional<UserProxySetting> readUserProxySetting() {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return std::nullopt;
  UserProxySetting setting;
  setting.autoDetect = config.fAutoDetect != FALSE;
  setting.autoConfigUrl = takeText(config.lpszAutoConfigUrl);
  setting.proxy = takeText(config.lpszProxy);
  setting.bypass = takeText(config.lpszProxyBypass);
  return setting;
}

bool environmentNamesProxy() {
  // Names are compared without regard to case on Windows.
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return true;
  }
  return false;
}

void useUserProxySetting() {
  if (environmentNamesProxy()) return;
  const auto setting = readUserProxySetting();
  if (!setting) return;
  for (const auto& variable : proxyVariablesFor(setting->proxy, setting->bypass)) {
    // Both copies: the C runtime's (getenv) and the system's (GetEnvironmentVariable, which
    // libcurl reads).
    _putenv_s(variable.name.c_str(), variable.value.c_str());
    SetEnvironmentVariableA(variable.name.c_str(), variable.value.c_str());
  }
}

}  // namespace pelaso::platform::windows

#endif
