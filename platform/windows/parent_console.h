// Standard output and error for a windowed program: the handles it was started with when they
// were redirected, else the console of the program that started it, if it has one (a start from
// a command prompt). Windows only.
#pragma once

#ifdef _WIN32

namespace pelaso::platform::windows {

// Run first in main, before anything is printed.
void useParentConsole();

}  // namespace pelaso::platform::windows

#endif
