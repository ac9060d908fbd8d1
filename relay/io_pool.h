// The relay's network threads: one io_context per thread, each run by its thread alone. A
// stream's strand is taken from one context, round robin, so every step of a stream (both
// directions, its timers, its close) runs on the same thread: no hop from thread to thread for
// each piece, which on loopback cost a third of a stream's throughput. Streams spread over the
// threads, so many busy streams still use them all.
#pragma once

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace pelaso::relay {

class IoPool {
 public:
  using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

  // At least one thread; they run until release() and the last work ends.
  explicit IoPool(std::size_t threads);
  // Releases and joins when the owner has not.
  ~IoPool();
  IoPool(const IoPool&) = delete;
  IoPool& operator=(const IoPool&) = delete;

  // A new strand on the next context. Any thread.
  Strand nextStrand();
  // Lets the threads end once no work is left; join() waits for them. Owner's thread.
  void release();
  void join();

 private:
  struct Context {
    boost::asio::io_context io{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work =
        boost::asio::make_work_guard(io);
  };
  std::vector<std::unique_ptr<Context>> contexts_;
  std::vector<std::thread> threads_;
  std::atomic<std::size_t> next_{0};
};

}  // namespace pelaso::relay
