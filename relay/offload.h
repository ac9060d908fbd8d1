// Runs a blocking call (a service request, a token refresh) on a pool of its own and resumes the
// awaiting coroutine on its strand with the result, so that network threads never block.
#pragma once

// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <type_traits>

namespace pelaso::relay {

// Its exception, if any, is rethrown in the awaiting coroutine.
template <class F>
auto offload(boost::asio::thread_pool& pool, F call)
    -> boost::asio::awaitable<std::invoke_result_t<F&>> {
  using Result = std::invoke_result_t<F&>;
  co_return co_await boost::asio::co_spawn(
      pool,
      [call = std::move(call)]() mutable -> boost::asio::awaitable<Result> { co_return call(); },
      boost::asio::use_awaitable);
}

}  // namespace pelaso::relay
