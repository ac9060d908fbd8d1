// Start with Windows: the "PelasoChat" value of the current user's Run key as the system reads it.
// These tests share that one value, so ctest runs them one at a time (a resource lock).
#include "platform/windows/run_key_autostart.h"

#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/windows/handles.h"

namespace {

using pelaso::platform::windows::Key;
using pelaso::platform::windows::LocalMemory;
using pelaso::platform::windows::RunKeyAutostart;

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Creating a key that exists just opens it, so the tests run whether or not the account has a Run
// key yet.
Key runKey() {
  HKEY raw = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &raw, nullptr),
            ERROR_SUCCESS);
  return Key(raw);
}

// The value's type and data as text (REG_SZ or REG_EXPAND_SZ); type 0 when there is none.
std::pair<DWORD, std::wstring> readValue() {
  const Key key = runKey();
  DWORD type = 0, size = 0;
  // With no buffer the call reports only the type and the size in bytes, which sets the length of
  // the string for the second call.
  if (RegQueryValueExW(key.get(), L"PelasoChat", nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return {0, L""};
  }
  // The stored size usually counts the terminating NUL: "C:\x.exe" --hidden with its quotes has 19
  // characters and takes 40 bytes, so 20 are read. The NUL has to go, or comparing with a literal
  // would fail.
  std::wstring data(size / sizeof(wchar_t), L'\0');
  RegQueryValueExW(key.get(), L"PelasoChat", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                   &size);
  while (!data.empty() && data.back() == L'\0') data.pop_back();
  return {type, data};
}

// Returns void because ASSERT_EQ needs it. A failure leaves only this function, and the calling
// test goes on.
void writeRaw(DWORD type, const void* data, DWORD size) {
  ASSERT_EQ(
      RegSetValueExW(runKey().get(), L"PelasoChat", 0, type, static_cast<const BYTE*>(data), size),
      ERROR_SUCCESS);
}

class RunKeyAutostartTest : public ::testing::Test {
 protected:
  // Clearing beforehand removes what an aborted run left; clearing afterwards keeps Windows from
  // starting a made-up path at the next sign-in.
  void SetUp() override { autostart.disable(); }
  void TearDown() override { autostart.disable(); }
  RunKeyAutostart autostart;
};

TEST_F(RunKeyAutostartTest, OnWritesTheQuotedPathAndHiddenThatStartsEvenWithBlanksInThePath) {
  const std::filesystem::path program = L"C:\\Program Files\\Pelaso Chat\\pelaso-chat.exe";
  autostart.enable(program);

  const auto [type, data] = readValue();
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(data, L"\"C:\\Program Files\\Pelaso Chat\\pelaso-chat.exe\" --hidden");
  EXPECT_TRUE(autostart.enabled());

  // How Windows splits the line when it starts the program at sign-in.
  int argc = 0;
  // Without the quotes this path would split at its two blanks and give four items instead of two.
  const LocalMemory<wchar_t*> argv(CommandLineToArgvW(data.c_str(), &argc));
  ASSERT_EQ(argc, 2);
  EXPECT_EQ(std::wstring(argv.get()[0]), program.wstring());
  EXPECT_EQ(std::wstring(argv.get()[1]), L"--hidden");
}

TEST_F(RunKeyAutostartTest, OnAgainAfterAMoveWritesTheNewPath) {
  autostart.enable(L"C:\\Old\\pelaso-chat.exe");
  // There is no disable in between: enable itself has to overwrite the old path.
  autostart.enable(L"D:\\Apps\\Pelaso\\pelaso-chat.exe");
  EXPECT_EQ(readValue().second, L"\"D:\\Apps\\Pelaso\\pelaso-chat.exe\" --hidden");
}

TEST_F(RunKeyAutostartTest, OffRemovesTheValueAndTwiceIsNoError) {
  autostart.enable(L"C:\\Apps\\pelaso-chat.exe");
  autostart.disable();
  // Type 0 is how readValue reports that there is no value.
  EXPECT_EQ(readValue().first, 0u);
  EXPECT_FALSE(autostart.enabled());
  EXPECT_NO_THROW(autostart.disable());
}

TEST_F(RunKeyAutostartTest, OnlyATextValueCountsAsOnAndOnReplacesAnyOther) {
  const std::wstring text = L"\"C:\\x.exe\" --hidden";
  const DWORD number = 1;
  // The type decides, not the content: the "bytes" case holds the first two characters of the same
  // text and still counts as off. The text sizes include the terminating NUL, as the registry
  // expects for strings.
  const struct {
    const char* name;
    DWORD type;
    const void* data;
    DWORD size;
    bool on;
  } cases[] = {
      {"text", REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)), true},
      {"expandable text", REG_EXPAND_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)),
       true},
      {"number", REG_DWORD, &number, sizeof number, false},
      {"bytes", REG_BINARY, text.c_str(), 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeRaw(c.type, c.data, c.size);
    EXPECT_EQ(autostart.enabled(), c.on);
    autostart.enable(L"C:\\Apps\\pelaso-chat.exe");
    // Comparing the pair shows that enable replaces the type along with the data, so a number or
    // an expandable text becomes REG_SZ.
    EXPECT_EQ(readValue(), std::make_pair(DWORD(REG_SZ),
                                          std::wstring(L"\"C:\\Apps\\pelaso-chat.exe\" --hidden")));
    autostart.disable();
  }
}

}  // namespace
