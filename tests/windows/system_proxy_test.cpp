// The user's proxy setting as WinHTTP reads it from the registry (the Internet Options' binary
// "DefaultConnectionSettings" under HKCU), and what reaches the environment.
#include "platform/windows/system_proxy.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using pelaso::platform::windows::readUserProxySetting;
using pelaso::platform::windows::useUserProxySetting;

constexpr const wchar_t* kConnections =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
constexpr const wchar_t* kValue = L"DefaultConnectionSettings";

// The value as the Internet Options write it: version, counter, flags (1 direct, 2 proxy), then
// the proxy, the bypass list and the script address, each as a length and its bytes.
std::vector<BYTE> connectionSettings(const std::string& proxy, const std::string& bypass) {
  std::vector<BYTE> out;
  auto dword = [&](DWORD value) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
  };
  auto text = [&](const std::string& value) {
    dword(static_cast<DWORD>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
  };
  dword(0x46);
  dword(0);
  dword(1 | 2);
  text(proxy);
  text(bypass);
  text("");
  for (int i = 0; i < 8; ++i) dword(0);
  return out;
}

// Sets the user's setting for one test and puts back what was there.
class UserProxy : public ::testing::Test {
 protected:
  UserProxy() {
    RegCreateKeyExW(HKEY_CURRENT_USER, kConnections, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                    &key_, nullptr);
    DWORD size = 0;
    if (RegQueryValueExW(key_, kValue, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      saved_.emplace(size);
      RegQueryValueExW(key_, kValue, nullptr, nullptr, saved_->data(), &size);
    }
  }
  ~UserProxy() override {
    if (saved_) {
      RegSetValueExW(key_, kValue, 0, REG_BINARY, saved_->data(),
                     static_cast<DWORD>(saved_->size()));
    } else {
      RegDeleteValueW(key_, kValue);
    }
    RegCloseKey(key_);
  }
  void set(const std::string& proxy, const std::string& bypass) {
    const auto value = connectionSettings(proxy, bypass);
    ASSERT_EQ(
        RegSetValueExW(key_, kValue, 0, REG_BINARY, value.data(), static_cast<DWORD>(value.size())),
        ERROR_SUCCESS);
  }

  HKEY key_ = nullptr;
  std::optional<std::vector<BYTE>> saved_;
};

std::string systemVariable(const char* name) {
  char value[512];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

TEST_F(UserProxy, TheRegistrySettingIsReadAndReachesBothCopiesOfTheEnvironment) {
  set("http=h1.corp:8080;https=h2.corp:8443", "<local>;*.corp");
  const auto setting = readUserProxySetting();
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->proxy, "http=h1.corp:8080;https=h2.corp:8443");
  EXPECT_EQ(setting->bypass, "<local>;*.corp");

  useUserProxySetting();
  EXPECT_STREQ(std::getenv("https_proxy"), "http://h2.corp:8443");
  EXPECT_EQ(systemVariable("https_proxy"), "http://h2.corp:8443");  // what libcurl reads
  EXPECT_EQ(systemVariable("http_proxy"), "http://h1.corp:8080");
  EXPECT_EQ(systemVariable("no_proxy"), "localhost,127.0.0.1,::1,.corp");
}

TEST_F(UserProxy, AProxyNamedInTheEnvironmentDecidesAlone) {
  set("h1.corp:8080", "");
  _putenv_s("NO_PROXY", "service.example");
  useUserProxySetting();
  EXPECT_EQ(systemVariable("https_proxy"), "");
  EXPECT_EQ(systemVariable("http_proxy"), "");
}

}  // namespace
