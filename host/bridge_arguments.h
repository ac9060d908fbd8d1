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

#include <type_traits>
#include <utility>

namespace pelaso {

namespace detail {

template <class... Args, class Fn, std::size_t... I>
std::string callTyped(const Fn& fn, const nlohmann::json& args, const std::string& name,
                      std::index_sequence<I...>) {
  using Result = std::invoke_result_t<const Fn&, Args...>;
  if constexpr (std::is_void_v<Result>) {
    fn(argument<Args>(args, I, name)...);
    return "null";
  } else if constexpr (std::is_same_v<Result, std::string>) {
    return fn(argument<Args>(args, I, name)...);  // already JSON
  } else {
    return nlohmann::json(fn(argument<Args>(args, I, name)...)).dump();
  }
}

}  // namespace detail

// A method whose positional arguments convert to Args...: a void result answers null, a
// std::string result is JSON text as it stands, anything else is encoded as JSON.
template <class... Args, class Fn>
TypedMethod typedMethod(std::string name, Fn fn) {
  return {[name = std::move(name), fn = std::move(fn)](const nlohmann::json& args) {
            return detail::callTyped<Args...>(fn, args, name, std::index_sequence_for<Args...>{});
          },
          sizeof...(Args)};
}

}  // namespace pelaso
