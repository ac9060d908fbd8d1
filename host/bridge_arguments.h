// Conversion of positional page arguments (template definitions for host/bridge.h).
#pragma once

#include <string>

#include "service/error.h"

namespace pelaso {

template <class T>
T argument(const nlohmann::json& args, std::size_t index, std::string_view method) {
  auto fail = [&] {
    return Error("argumen ke-" + std::to_string(index + 1) + " untuk " + std::string(method) +
                 " tidak valid");
  };
  if (!args.is_array() || index >= args.size()) throw fail();
  try {
    return args[index].get<T>();
  } catch (const nlohmann::json::exception&) {
    throw fail();
  }
}

}  // namespace pelaso
