// The program the Windows desktop tests start as a stand-in for the app:
//   child_app instance <app id>   takes the single-instance lock; the first prints "first", waits
//                                 for a later launch's "show", prints "shown" and exits 0 (1 when
//                                 none came in 90 s); a later launch forwards "show" and exits 3
//                                 (4 when it could not).
//   child_app args <file> ...     writes the arguments it got after <file> into <file>, each
//                                 ended by a NUL, moved into place once whole.
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <utility>

#include "platform/windows/handles.h"
#include "platform/windows/single_instance.h"
#include "platform/windows/wide_text.h"

using namespace pelaso::platform::windows;

namespace {

int instance(const std::wstring& appId) {
  SingleInstance lock(toUtf8(appId));
  if (!lock.first()) return lock.forwardShow() ? 3 : 4;
  std::promise<void> shown;
  lock.listen([&shown, once = false]() mutable {
    if (!std::exchange(once, true)) shown.set_value();
  });
  std::printf("first\n");
  std::fflush(stdout);
  // A guard against hangs only: a test that never sends "show" still sees this program end.
  if (shown.get_future().wait_for(std::chrono::seconds(90)) != std::future_status::ready) return 1;
  std::printf("shown\n");
  std::fflush(stdout);
  return 0;
}

int args(int argc, wchar_t** argv) {
  const std::wstring file = argv[2];
  const std::wstring part = file + L".part";
  {
    std::ofstream out(std::filesystem::path(part), std::ios::binary);
    for (int i = 3; i < argc; ++i) out << toUtf8(argv[i]) << '\0';
  }
  return MoveFileExW(part.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 5;
}

}  // namespace

int main() {
  int argc = 0;
  const LocalMemory<wchar_t*> argv(CommandLineToArgvW(GetCommandLineW(), &argc));
  if (!argv || argc < 3) return 2;
  const std::wstring mode = argv.get()[1];
  if (mode == L"instance") return instance(argv.get()[2]);
  if (mode == L"args") return args(argc, argv.get());
  return 2;
}
