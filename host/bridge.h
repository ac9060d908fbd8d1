// The page's calls into App: methods by name with positional JSON arguments. A method returns a
// JSON text or throws; the page gets the value or a rejection with the error's text.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "host/worker_pool.h"
#include "platform/shell.h"

namespace pelaso {

class Bridge {
 public:
  // args is always an array. Returns the result as JSON text ("null" for none).
  using Method = std::function<std::string(const nlohmann::json& args)>;

  explicit Bridge(WorkerPool& pool) : pool_(pool) {}

  // Registers a method; call before the page can call (not thread-safe against dispatch).
  void expose(std::string name, Method method);

  // Answers a page call on a worker thread. Malformed messages and unknown methods are rejected,
  // never dropped. Called on the shell's thread; returns at once.
  void dispatch(platform::PageCall call);

  // Runs a call on the calling thread.
  platform::CallResult invoke(std::string_view message) const;

  std::vector<std::string> names() const;

 private:
  WorkerPool& pool_;
  std::map<std::string, Method, std::less<>> methods_;
};

// Reads positional argument `index` of `method` as T; throws pelaso::Error naming the argument
// when it is missing or of another type.
template <class T>
T argument(const nlohmann::json& args, std::size_t index, std::string_view method);

}  // namespace pelaso

#include "host/bridge_arguments.h"
