// The text of the pelaso::Error an action throws ("" when it succeeds).
#pragma once

#include <functional>
#include <string>

#include "service/error.h"

namespace pelaso::test {

inline std::string errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

}  // namespace pelaso::test
