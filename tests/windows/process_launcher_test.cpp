// Starting programs: the command line as Windows splits it again, a real start without waiting,
// and which addresses may reach the browser.
#include "platform/windows/process_launcher.h"

#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/windows/handles.h"
#include "platform/windows/known_folders.h"
#include "platform/windows/wide_text.h"
#include "tests/windows/child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace pelaso::platform::windows;

// How CommandLineToArgvW splits `line`, in UTF-8.
std::vector<std::string> split(const std::wstring& line) {
  int argc = 0;
  // The pointers and the strings share one allocation, so a single release frees them all. The
  // arguments are copied to UTF-8 before that happens.
  const LocalMemory<wchar_t*> argv(CommandLineToArgvW(line.c_str(), &argc));
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(toUtf8(argv.get()[i]));
  return args;
}

TEST(ProcessLauncherTest, QuotesEachArgumentSoWindowsSplitsItBackUnchanged) {
  // Backslashes are special only in front of a quote. In a\\"b the two are doubled and one more
  // escapes the quote, which makes five. A path in quotes that ends in one backslash gets two, or
  // the closing quote would be taken as text.
  const struct {
    std::string arg;
    std::wstring quoted;
  } cases[] = {
      {"/S", L"/S"},
      {"", L"\"\""},
      {"two words", L"\"two words\""},
      {"tab\there", L"\"tab\there\""},
      {"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {"C:\\Program Files\\", L"\"C:\\Program Files\\\\\""},  // the trailing backslash doubled
      {"C:\\plain\\", L"C:\\plain\\"},                        // no quotes: left as it is
      {"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},                    // backslashes before a quote
      {"a\\\\b c", L"\"a\\\\b c\""},                          // backslashes elsewhere stay
      {"\xc3\xa9t\xc3\xa9 \xe6\x97\xa5", L"\"\u00e9t\u00e9 \u65e5\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    EXPECT_EQ(quoteArgument(toWide(c.arg)), c.quoted);
    // Windows splits the first item, the program, by simpler rules, so the tested argument stands
    // second. The last item shows that its quotes were closed, and an empty argument that got lost
    // would leave two items instead of three.
    const auto args = split(L"\"C:\\p.exe\" " + quoteArgument(toWide(c.arg)) + L" next");
    EXPECT_EQ(args, (std::vector<std::string>{"C:\\p.exe", c.arg, "next"}));
  }
  EXPECT_EQ(commandLine(L"C:\\Users\\A B\\Temp\\setup.exe", {"/S"}),
            L"\"C:\\Users\\A B\\Temp\\setup.exe\" /S");
}

TEST(ProcessLauncherTest, StartsTheProgramWithItsArgumentsAndReturnsWithoutWaiting) {
  const fs::path out =
      temporaryFolder().value() / ("pelaso-start-" + std::to_string(GetCurrentProcessId()));
  // A file left by an earlier run would end the wait below at once with old content.
  fs::remove(out);
  const std::vector<std::string> args = {"/S",         "with blank",       "quote\"inside",
                                         "trailing\\", "dir with blank\\", ""};
  // The first two items tell the child what to do and where to write; only the ones after them
  // come back in its answer.
  std::vector<std::string> line = {"args", out.string()};
  line.insert(line.end(), args.begin(), args.end());
  ProcessLauncher().start(pelaso::test::besideTests("child_app.exe"), line);

  // The child moves its answer into place once whole; a long guard against hangs only.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  // When the time runs out, the file cannot be read, got stays empty and the comparison fails
  // instead of the test hanging.
  while (!fs::exists(out) && std::chrono::steady_clock::now() < guard) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ifstream in(out, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Every argument in the answer ends with a NUL, the last one too. That is how the empty argument
  // at the end still comes out of getline as an item of its own, giving six.
  std::vector<std::string> got;
  std::string item;
  while (std::getline(text, item, '\0')) got.push_back(item);
  EXPECT_EQ(got, args);
  // Windows refuses to delete a file that this stream still holds open, and fs::remove would then
  // throw.
  in.close();
  fs::remove(out);
}

TEST(ProcessLauncherTest, AMissingProgramIsAnErrorWithTheSystemsText) {
  EXPECT_THROW(ProcessLauncher().start(L"C:\\no\\such\\setup.exe", {"/S"}), std::runtime_error);
}

TEST(ProcessLauncherTest, OnlyHttpAndHttpsAddressesMayReachTheBrowser) {
  const struct {
    const char* uri;
    bool web;
  } cases[] = {
      {"https://chat.example.id/path?q=1#x", true},
      {"HTTP://Example.ID", true},
      {"http://user@host:8080/", true},
      {"file:///C:/Windows/System32/calc.exe", false},
      {"javascript:alert(1)", false},
      {"ms-settings:privacy", false},
      {"C:\\Windows\\notepad.exe", false},
      {"\\\\server\\share\\x.exe", false},
      {"ftp://example.id", false},
      {"http:/missing-slash", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:443/", false},
      {"https://host/a b", false},
      {"https://host/\r\nx", false},
      {" https://host", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(isWebAddress(c.uri), c.web);
    if (!c.web) {
      // Only refused addresses are passed to openUri; an accepted one would open a real browser
      // during the test.
      EXPECT_THROW(ProcessLauncher().openUri(c.uri), std::runtime_error);
    }
  }
}

}  // namespace
