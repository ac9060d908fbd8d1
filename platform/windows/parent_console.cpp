#ifdef _WIN32

#include "platform/windows/parent_console.h"

#include <windows.h>

#include <cstdio>

namespace pelaso::platform::windows {
namespace {

bool hasHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void useParentConsole() {
  const bool output = hasHandle(STD_OUTPUT_HANDLE);
  const bool error = hasHandle(STD_ERROR_HANDLE);
  if (output && error) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started without a console: nowhere to write
  // The C streams (and std::cout, std::cerr with them) write to the console from now on.
  if (!output) (void)std::freopen("CONOUT$", "w", stdout);
  if (!error) (void)std::freopen("CONOUT$", "w", stderr);
}

}  // namespace pelaso::platform::windows

#endif
