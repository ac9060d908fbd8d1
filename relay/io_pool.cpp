/*
 * Each context holds a work guard before its thread starts, so run() does not return early for
 * lack of work; shutdown drops the guards, then joins.
 */
#include "relay/io_pool.h"

#include <algorithm>

namespace pelaso::relay {

IoPool::IoPool(std::size_t threads) {
  const std::size_t count = std::max<std::size_t>(threads, 1);
  for (std::size_t i = 0; i < count; ++i) contexts_.push_back(std::make_unique<Context>());
  for (auto& context : contexts_) threads_.emplace_back([&io = context->io] { io.run(); });
}

IoPool::~IoPool() {
  release();
  join();
}

IoPool::Strand IoPool::nextStrand() {
  // With two contexts, counter values 0, 1, 2 pick contexts 0, 1, 0; the constructor's minimum of
  // one keeps the modulo from dividing by zero.
  auto& context = *contexts_[next_.fetch_add(1, std::memory_order_relaxed) % contexts_.size()];
  return boost::asio::make_strand(context.io);
}

void IoPool::release() {
  for (auto& context : contexts_) context->work.reset();
}

void IoPool::join() {
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

}  // namespace pelaso::relay
