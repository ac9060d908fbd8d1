#include "relay/name_lookup.h"

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

namespace pelaso::relay {

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct Answer {
  std::vector<tcp::endpoint> endpoints;
  std::string error;  // empty when the name resolved
};

// getaddrinfo on the calling (pool) thread.
Answer systemLookup(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
  Answer answer;
  if (rc != 0) {
    answer.error = ::gai_strerror(rc);
    return answer;
  }
  for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
    tcp::endpoint endpoint;
    if (ai->ai_addrlen > endpoint.capacity()) continue;
    std::memcpy(endpoint.data(), ai->ai_addr, ai->ai_addrlen);
    endpoint.resize(ai->ai_addrlen);
    answer.endpoints.push_back(endpoint);
  }
  ::freeaddrinfo(list);
  return answer;
}

Answer lookup(const HostResolver& resolve, const std::string& host, const std::string& port) {
  if (resolve) {
    try {
      if (auto own = resolve(host, port)) {
        Answer answer;
        for (const auto& address : *own) {
          answer.endpoints.emplace_back(asio::ip::make_address(address.ip), address.port);
        }
        return answer;
      }
    } catch (const std::exception& e) {
      return Answer{{}, e.what()};
    }
  }
  return systemLookup(host, port);
}

// One lookup as its waiting coroutine and the pool thread share it. `answer` and `done` are
// touched only on the coroutine's strand; `abandoned` tells the pool to skip a lookup whose
// waiter has given up before it started.
struct Pending {
  explicit Pending(const asio::any_io_executor& executor) : waker(executor) {}
  asio::steady_timer waker;
  std::optional<Answer> answer;
  std::atomic<bool> abandoned{false};
};

}  // namespace

NameLookup::NameLookup(std::size_t threads, std::chrono::milliseconds timeout, HostResolver resolve)
    : pool_(threads), timeout_(timeout), resolve_(std::move(resolve)) {}

NameLookup::~NameLookup() { pool_.join(); }

asio::awaitable<std::vector<tcp::endpoint>> NameLookup::resolve(DialGuard& guard,
                                                                const std::string& host,
                                                                const std::string& port) {
  guard.throwIfAborted();
  boost::system::error_code numeric;
  const auto address = asio::ip::make_address(host, numeric);
  unsigned long number = 0;
  try {
    number = std::stoul(port);
  } catch (const std::exception&) {
    throw std::runtime_error("invalid port " + port);
  }
  if (number > 65535) throw std::runtime_error("invalid port " + port);
  if (!numeric) {
    std::vector<tcp::endpoint> taken;
    taken.emplace_back(address, static_cast<unsigned short>(number));
    co_return taken;
  }

  auto pending = std::make_shared<Pending>(co_await asio::this_coro::executor);
  pending->waker.expires_after(timeout_);
  asio::post(pool_, [pending, host, port, resolve = resolve_] {
    if (pending->abandoned) return;
    Answer answer = lookup(resolve, host, port);
    asio::post(pending->waker.get_executor(), [pending, answer = std::move(answer)]() mutable {
      pending->answer = std::move(answer);
      pending->waker.cancel();
    });
  });
  boost::system::error_code ignored;
  {
    auto armed = guard.arm([pending] { pending->waker.cancel(); });
    co_await pending->waker.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  }
  pending->abandoned = true;
  guard.throwIfAborted();
  if (!pending->answer) throw std::runtime_error("lookup timed out");
  if (!pending->answer->error.empty()) throw std::runtime_error(pending->answer->error);
  if (pending->answer->endpoints.empty()) throw std::runtime_error("no address");
  co_return std::move(pending->answer->endpoints);
}

}  // namespace pelaso::relay
