// The page's calls into App: methods by name with positional JSON arguments. A method returns a
// JSON text or throws; the page gets the value or a rejection with the error's text.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/worker_pool.h"
#include "platform/shell.h"
#include "platform/worker_set.h"

namespace pelaso {

// Where a page call runs. Network calls share the pool given to the bridge; quick host calls
// (the title, a notification, the relay's state) have workers of their own, so they never wait
// behind a stalled service; a call that shows a dialog gets a thread of its own while it waits
// for the user, so an open dialog holds no worker.
enum class Lane { network, quick, dialog };

struct TypedMethod;

class Bridge {
 public:
  // args is always an array. Returns the result as JSON text ("null" for none).
  using Method = std::function<std::string(const nlohmann::json& args)>;

  explicit Bridge(WorkerPool& pool) : pool_(pool) {}
  // Joins the quick workers and the dialog threads.
  ~Bridge() = default;
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Registers a method; call before the page can call (not thread-safe against dispatch).
  void expose(std::string name, Method method, Lane lane = Lane::network);
  // The same for a method that says how many positional arguments it reads (typedMethod's).
  void expose(std::string name, TypedMethod method, Lane lane = Lane::network);

  // Answers a page call on a worker thread of the method's lane. Malformed messages and unknown
  // methods are rejected, never dropped. Called on the shell's thread; returns at once.
  void dispatch(platform::PageCall call);

  // Runs a call on the calling thread.
  platform::CallResult invoke(std::string_view message) const;

  // Takes no more calls (later ones are answered "aplikasi sedang ditutup" at once), then waits
  // until the calls in flight have answered or the deadline has passed. True when none is left.
  // Any thread but a worker's.
  bool close(std::chrono::steady_clock::time_point deadline);

  std::vector<std::string> names() const;
  // How many positional arguments a method reads at most; nullopt for a method that did not
  // say, or an unknown one.
  std::optional<std::size_t> arity(std::string_view name) const;

 private:
  struct Entry {
    Method method;
    Lane lane = Lane::network;
    std::optional<std::size_t> arity;
  };
  platform::CallResult answer(const nlohmann::json& parsed) const;
  void finished();

  WorkerPool& pool_;
  std::map<std::string, Entry, std::less<>> methods_;
  std::mutex mu_;
  std::condition_variable idle_;
  std::size_t inFlight_ = 0;
  bool closed_ = false;
  // Last: their threads end before the methods they run go away.
  WorkerPool quick_{2};
  platform::WorkerSet dialogs_;
};

// A page method with the number of positional arguments it reads at most.
struct TypedMethod {
  Bridge::Method method;
  std::size_t arity = 0;
};

// Reads positional argument `index` of `method` as T; throws pelaso::Error naming the argument
// when it is missing or of another type.
template <class T>
T argument(const nlohmann::json& args, std::size_t index, std::string_view method);

}  // namespace pelaso

#include "host/bridge_arguments.h"
