// Runs a blocking call (a service request, a token refresh) on a pool of its own and resumes the
// awaiting coroutine on its strand with the result, so that network threads never block.
#pragma once

// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <exception>
#include <type_traits>

namespace pelaso::relay {

// The call's result; its exception, if any, is rethrown in the awaiting coroutine. Give it a
// callable that captures by reference only: GCC 12 destroys by-value captures of a coroutine's
// callable parameter twice.
template <class F>
auto offload(boost::asio::thread_pool& pool, F call)
    -> boost::asio::awaitable<std::invoke_result_t<F&>> {
  namespace asio = boost::asio;
  using Result = std::invoke_result_t<F&>;
  static_assert(!std::is_void_v<Result>, "return a value from the call");
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>&,
                                          void(std::exception_ptr, Result)>(
      [&pool](auto handler, F work) {
        asio::post(pool, [handler = std::move(handler), work = std::move(work)]() mutable {
          std::exception_ptr error;
          Result result{};
          try {
            result = work();
          } catch (...) {
            error = std::current_exception();
          }
          auto executor = asio::get_associated_executor(handler);
          asio::dispatch(executor, [handler = std::move(handler), error,
                                    result = std::move(result)]() mutable {
            handler(error, std::move(result));
          });
        });
      },
      asio::use_awaitable, std::move(call));
}

}  // namespace pelaso::relay
