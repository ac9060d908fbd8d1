/*
 * Maps method names to handlers and answers the page's JSON calls with a success flag and text. A
 * call is parsed once on the dispatching thread, which picks its lane, counts it as in flight and
 * queues a task; the worker then runs the handler, replies and uncounts it. The closed flag and
 * the count share one mutex, so a call is either refused or waited for by the closing side. The
 * method table is read without that mutex, so registration must be over before calls arrive.
 */
#include "host/bridge.h"

#include <exception>

#include "service/error.h"
#include "service/unsent.h"

namespace pelaso {
namespace {

constexpr const char* kClosing = "aplikasi sedang ditutup";

}  // namespace

void Bridge::expose(std::string name, Method method, Lane lane) {
  // Registering a name again replaces the handler, lane and arity together.
  methods_.insert_or_assign(std::move(name), Entry{std::move(method), lane, std::nullopt});
}

void Bridge::expose(std::string name, TypedMethod method, Lane lane) {
  methods_.insert_or_assign(std::move(name), Entry{std::move(method.method), lane, method.arity});
}

std::optional<std::size_t> Bridge::arity(std::string_view name) const {
  auto it = methods_.find(name);
  if (it == methods_.end()) return std::nullopt;
  return it->second.arity;
}

std::vector<std::string> Bridge::names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : methods_) out.push_back(name);
  return out;
}

platform::CallResult Bridge::invoke(std::string_view message) const {
  // With exceptions off, bad JSON parses to a discarded value, which fails the is_object() test in
  // answer().
  return answer(nlohmann::json::parse(message, nullptr, /*allow_exceptions=*/false));
}

platform::CallResult Bridge::answer(const nlohmann::json& parsed) const {
  if (!parsed.is_object() || !parsed.contains("method") || !parsed["method"].is_string()) {
    return {false, "panggilan tidak valid"};
  }
  const auto name = parsed["method"].get<std::string>();
  // A missing "args" counts as no arguments, but an explicit null is not an array and is rejected.
  nlohmann::json args = parsed.value("args", nlohmann::json::array());
  if (!args.is_array()) return {false, "argumen untuk " + name + " tidak valid"};
  auto it = methods_.find(name);
  if (it == methods_.end()) return {false, "metode tidak dikenal: " + name};
  try {
    return {true, it->second.method(args)};
  } catch (const service::NotSent& e) {
    // Tagged so that the page can send it again later without risking a second copy.
    return {false, service::kNotSentTag + std::string(e.what())};
  } catch (const std::exception& e) {
    return {false, e.what()};
  } catch (...) {
    // An exception escaping here would skip both the reply and finished(), leaving the call
    // counted.
    return {false, "kesalahan tak dikenal"};
  }
}

void Bridge::dispatch(platform::PageCall call) {
  auto parsed = std::make_shared<nlohmann::json>(
      nlohmann::json::parse(call.message, nullptr, /*allow_exceptions=*/false));
  Lane lane = Lane::quick;  // a malformed or unknown call is answered without waiting
  if (parsed->is_object() && parsed->contains("method") && (*parsed)["method"].is_string()) {
    auto it = methods_.find((*parsed)["method"].get<std::string>());
    if (it != methods_.end()) lane = it->second.lane;
  }
  {
    std::lock_guard lock(mu_);
    if (closed_) {
      call.reply({false, kClosing});
      return;
    }
    ++inFlight_;
  }
  auto task = [this, parsed, reply = std::move(call.reply)] {
    reply(answer(*parsed));
    // After the reply, so a count of zero means that every accepted call has had its answer.
    finished();
  };
  switch (lane) {
    case Lane::network:
      pool_.post(std::move(task));
      break;
    case Lane::quick:
      quick_.post(std::move(task));
      break;
    case Lane::dialog:
      dialogs_.spawn(std::move(task));
      break;
  }
}

void Bridge::finished() {
  std::lock_guard lock(mu_);
  --inFlight_;
  if (inFlight_ == 0) idle_.notify_all();
}

bool Bridge::close(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mu_);
  closed_ = true;
  // On a timeout this returns false and the remaining calls keep running.
  return idle_.wait_until(lock, deadline, [this] { return inFlight_ == 0; });
}

}  // namespace pelaso
