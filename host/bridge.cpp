#include "host/bridge.h"

#include <exception>

#include "service/error.h"

namespace pelaso {

void Bridge::expose(std::string name, Method method) {
  methods_.insert_or_assign(std::move(name), std::move(method));
}

std::vector<std::string> Bridge::names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : methods_) out.push_back(name);
  return out;
}

platform::CallResult Bridge::invoke(std::string_view message) const {
  auto parsed = nlohmann::json::parse(message, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object() || !parsed.contains("method") || !parsed["method"].is_string()) {
    return {false, "panggilan tidak valid"};
  }
  const auto name = parsed["method"].get<std::string>();
  nlohmann::json args = parsed.value("args", nlohmann::json::array());
  if (!args.is_array()) return {false, "argumen untuk " + name + " tidak valid"};
  auto it = methods_.find(name);
  if (it == methods_.end()) return {false, "metode tidak dikenal: " + name};
  try {
    return {true, it->second(args)};
  } catch (const std::exception& e) {
    return {false, e.what()};
  } catch (...) {
    return {false, "kesalahan tak dikenal"};
  }
}

void Bridge::dispatch(platform::PageCall call) {
  pool_.post([this, call = std::move(call)] { call.reply(invoke(call.message)); });
}

}  // namespace pelaso
