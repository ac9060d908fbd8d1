// Starting programs on Windows: a new process without waiting (CreateProcessW), and web
// addresses in the user's default browser (ShellExecuteExW, http and https only). Windows only.
#pragma once

#ifdef _WIN32

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/launcher.h"

namespace pelaso::platform::windows {

class ProcessLauncher final : public Launcher {
 public:
  void start(const std::filesystem::path& program, const std::vector<std::string>& args) override;
  // Refuses (std::runtime_error) anything but an http or https address.
  void openUri(const std::string& uri) override;
};

// One argument as the C runtime and CommandLineToArgvW read it back unchanged: as it is when it
// holds no blank or quote, else in quotes with quotes and the backslashes before them escaped.
std::wstring quoteArgument(std::wstring_view arg);
// The whole command line: the program in quotes, then each argument quoted as above.
std::wstring commandLine(const std::filesystem::path& program,
                         const std::vector<std::string>& args);
// An absolute http or https address with a host and no blanks or control characters.
bool isWebAddress(std::string_view uri);

}  // namespace pelaso::platform::windows

#endif
