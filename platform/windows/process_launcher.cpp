/*
 * Starts programs and opens web addresses, reporting failure as std::runtime_error. start joins
 * the arguments into the single string Windows passes to a process, so each is quoted for the
 * child to split again. openUri lets the shell pick the browser, but only after isWebAddress
 * agrees, because the shell would open files and programs just as readily.
 */
#ifdef _WIN32

#include "platform/windows/process_launcher.h"

#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/windows/com_scope.h"
#include "platform/windows/handles.h"
#include "platform/windows/wide_text.h"

namespace pelaso::platform::windows {
namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

std::wstring quoteArgument(std::wstring_view arg) {
  // An empty argument takes the quoted path and becomes a pair of quotes; unquoted it would vanish
  // from the line.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    return std::wstring(arg);
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  // Backslashes are held back until the next character shows how to write them: one before a quote
  // becomes three, one before a letter stays one, and one at the end becomes two so the closing
  // quote still closes.
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows: then each one is doubled.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');  // before the closing quote
  quoted += L'"';
  return quoted;
}

std::wstring commandLine(const std::filesystem::path& program,
                         const std::vector<std::string>& args) {
  // The program's name is read up to the next quote, without escapes; a path holds no quotes.
  std::wstring line = L"\"" + program.wstring() + L"\"";
  for (const auto& arg : args) line += L" " + quoteArgument(toWide(arg));
  return line;
}

bool isWebAddress(std::string_view uri) {
  std::size_t rest = 0;
  if (startsWithNoCase(uri, "https://")) {
    rest = 8;
  } else if (startsWithNoCase(uri, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  const auto bad = [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; };
  if (std::any_of(uri.begin(), uri.end(), bad)) return false;
  const std::string_view authority = uri.substr(rest, uri.find_first_of("/?#", rest) - rest);
  const std::size_t at = authority.rfind('@');
  const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  return !host.empty() && host.front() != ':';
}

void ProcessLauncher::start(const std::filesystem::path& program,
                            const std::vector<std::string>& args) {
  std::wstring line = commandLine(program, args);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // No handles inherited; the child outlives us (an installer replaces this program).
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &process)) {
    throw std::runtime_error(systemMessage(GetLastError()));
  }
  // Closing these handles does not end the child; it only gives up our references to it.
  const Handle processHandle(process.hProcess);
  const Handle threadHandle(process.hThread);
}

void ProcessLauncher::openUri(const std::string& uri) {
  if (!isWebAddress(uri)) throw std::runtime_error("not a web address: refused");
  const std::wstring wide = toWide(uri);
  const ComScope com;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // The call finishes its work before returning, so com and wide, which lpFile points into, live
  // long enough. Errors come back here instead of in a system dialog.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = wide.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) throw std::runtime_error(systemMessage(GetLastError()));
}

}  // namespace pelaso::platform::windows

#endif
