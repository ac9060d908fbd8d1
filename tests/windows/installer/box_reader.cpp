// Reads a message box another program shows, for the installer test of the real program:
//   box_reader <title>
// waits for the box captioned <title>, prints its message (UTF-8, lines as they are) and takes
// its "No" button; exits 1 when no such box came up (a guard of 90 s against hangs).
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/windows/wide_text.h"
#include "tests/windows/message_box.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  HWND box = pelaso::test::waitForBox(argv[1]);
  if (box == nullptr) return 1;
  const std::string text = pelaso::platform::windows::toUtf8(pelaso::test::messageOf(box));
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  pelaso::test::press(box, IDNO);
  return 0;
}
