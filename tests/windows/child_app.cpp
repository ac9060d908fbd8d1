// The program the Windows desktop tests start as a stand-in for the app:
//   child_app args <file> ...     writes the arguments it got after <file> into <file>, each
//                                 ended by a NUL, moved into place once whole.
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/windows/handles.h"
#include "platform/windows/wide_text.h"

using namespace pelaso::platform::windows;

namespace {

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
  if (mode == L"args") return args(argc, argv.get());
  return 2;
}
