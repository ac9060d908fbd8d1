// COM calls' results as exceptions that say which call failed and why.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/windows/wide_text.h"

namespace pelaso::platform::windows {

// Throws std::runtime_error naming `what` and the system's message when `result` failed.
inline void throwIfFailed(HRESULT result, const char* what) {
  if (FAILED(result)) {
    throw std::runtime_error(std::string(what) + ": " +
                             systemMessage(static_cast<unsigned long>(result)));
  }
}

}  // namespace pelaso::platform::windows

#endif
