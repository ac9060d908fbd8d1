// Owners of Win32 handles and system-allocated memory. Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>
// windows.h first: objbase.h needs its types.
#include <objbase.h>

#include <memory>
#include <type_traits>

namespace pelaso::platform::windows {

// A kernel handle closed with CloseHandle (files, processes, events, mutexes, pipes).
// INVALID_HANDLE_VALUE and null both count as none: make() turns the former into the latter.
struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;
inline Handle makeHandle(HANDLE handle) {
  return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Memory from LocalAlloc (security descriptors, FormatMessage, CommandLineToArgvW).
struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};
template <typename T>
using LocalMemory = std::unique_ptr<T, LocalFreer>;

// Memory from CoTaskMemAlloc (SHGetKnownFolderPath).
struct CoTaskFreer {
  void operator()(void* memory) const { CoTaskMemFree(memory); }
};
template <typename T>
using CoTaskMemory = std::unique_ptr<T, CoTaskFreer>;

// A registry key closed with RegCloseKey.
struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using Key = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// An icon and a menu, destroyed with their own calls.
struct IconDestroyer {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using Icon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer>;

struct MenuDestroyer {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using Menu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

}  // namespace pelaso::platform::windows

#endif
