// The user's proxy setting on Windows (Internet Options / WinHTTP's view of it), handed to the
// program the way a proxy from the environment is: as the proxy variables, which libcurl, the
// live feeds and the relay all read. A proxy script (PAC) or automatic detection is not followed:
// with only those set the program connects directly. Windows only.
#pragma once

#ifdef _WIN32

#include <optional>
#include <string>

namespace pelaso::platform::windows {

struct UserProxySetting {
  std::string proxy;   // "host:port" or "http=host:port;https=..." ("" for none)
  std::string bypass;  // "*.local;10.*;<local>" ("" for none)
  bool autoDetect = false;
  std::string autoConfigUrl;
};

// WinHttpGetIEProxyConfigForCurrentUser; nullopt when it fails.
std::optional<UserProxySetting> readUserProxySetting();

// True when the environment names a proxy or its exceptions (http_proxy, https_proxy, all_proxy,
// no_proxy in any case): it then decides alone, as on Linux.
bool environmentNamesProxy();

// Unless the environment names a proxy, sets the proxy variables of this process from the user's
// setting (platform/proxy_setting.h). Run before any other thread starts.
void useUserProxySetting();

}  // namespace pelaso::platform::windows

#endif
