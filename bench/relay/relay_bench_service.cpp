// The service's side of bench/relay, native so that the peer is never what the benchmark
// measures (the simulator's Node pump sat at a full core). Two modes:
//
//   relay_bench_service [--orgs N]
//     A stand-in for the service's relay endpoints on a loopback port: GET /api/orgs lists N
//     organisations, /api/wa/relay takes one control connection per organisation and
//     /api/wa/relay/stream the stream connections of the "dial"s it sent. Prints "port P", then
//     "controls K" whenever a control connection opens. Commands on standard input, one a line:
//       dial N BYTES ADDR  N streams to ADDR spread over the organisations; prints "open N" once
//                          all are connected, then each sends BYTES of the pattern and checks
//                          the echo; prints "done MS OK" (OK 1 when every byte came back as sent)
//       close              ends every open stream; prints "closed N"
//   relay_bench_service --pump PORT BYTES
//     The same pump as a WebSocket client of ws://127.0.0.1:PORT/ (websockify); prints "MS OK".
//
// Byte i of a stream is i % 251, sent in binary messages of 251 * 256 bytes; the check compares
// what comes back with the same pattern from the first byte on.
// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;
using Clock = std::chrono::steady_clock;
using WebSocket = websocket::stream<tcp::socket>;

constexpr std::size_t kPeriod = 251;
constexpr std::size_t kChunk = kPeriod * 256;
constexpr std::size_t kReadBuffer = 256 * 1024;

const std::vector<unsigned char>& pattern() {
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> b(kChunk + kPeriod);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i % kPeriod);
    return b;
  }();
  return bytes;
}

bool matches(const unsigned char* data, std::size_t size, std::uint64_t offset) {
  while (size > 0) {
    const std::size_t phase = offset % kPeriod;
    const std::size_t n = std::min(size, kChunk);
    if (std::memcmp(data, pattern().data() + phase, n) != 0) return false;
    data += n;
    size -= n;
    offset += n;
  }
  return true;
}

void tune(WebSocket& ws) {
  ws.binary(true);
  ws.auto_fragment(false);
  ws.write_buffer_bytes(kChunk);
  ws.read_message_max(0);
}

// The pump's sending half; holds the socket until its last write is done.
awaitable<void> writePattern(std::shared_ptr<WebSocket> ws, std::uint64_t bytes) {
  std::uint64_t sent = 0;
  while (sent < bytes) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, bytes - sent));
    co_await ws->async_write(asio::buffer(pattern().data() + sent % kPeriod, n), use_awaitable);
    sent += n;
  }
}

// Sends `bytes` of the pattern and checks the echo; true when everything came back unchanged.
// Throws when the connection ends first.
awaitable<bool> pump(std::shared_ptr<WebSocket> ws, std::uint64_t bytes) {
  auto executor = co_await asio::this_coro::executor;
  asio::co_spawn(executor, writePattern(ws, bytes), asio::detached);
  std::vector<unsigned char> buffer(kReadBuffer);
  std::uint64_t received = 0;
  bool same = true;
  while (received < bytes) {
    const std::size_t n = co_await ws->async_read_some(asio::buffer(buffer), use_awaitable);
    if (same) same = matches(buffer.data(), n, received);
    received += n;
  }
  co_return same;
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- the service stand-in ----

struct Stream {
  std::uint64_t bytes = 0;
  std::shared_ptr<WebSocket> socket;
};

struct Batch {
  std::size_t wanted = 0;
  std::size_t open = 0;
  std::size_t finished = 0;
  bool allMatched = true;
  Clock::time_point started;
};

class Service {
 public:
  Service(asio::io_context& io, int orgs)
      : io_(io), acceptor_(io, {asio::ip::address_v4::loopback(), 0}) {
    for (int i = 1; i <= orgs; ++i) orgs_.push_back("bench-org-" + std::to_string(i));
  }

  unsigned short port() const { return acceptor_.local_endpoint().port(); }

  awaitable<void> accept() {
    for (;;) {
      tcp::socket socket = co_await acceptor_.async_accept(use_awaitable);
      socket.set_option(tcp::no_delay(true));
      asio::co_spawn(io_, serve(std::move(socket)), asio::detached);
    }
  }

  // Runs on the io_context's thread.
  void command(const std::string& line) {
    commands_.push_back(line);
    if (!running_) {
      running_ = true;
      asio::co_spawn(io_, runCommands(), asio::detached);
    }
  }

 private:
  std::string orgsAnswer() const {
    std::string list;
    for (const auto& id : orgs_)
      list += (list.empty() ? "" : ",") + std::string("{\"id\":\"") + id + "\"}";
    return R"({"code":"OK","message":"Berhasil","payload":{"data":[)" + list +
           R"(],"meta":null},"errors":{}})";
  }

  static std::string queryValue(std::string_view target, std::string_view key) {
    const auto q = target.find('?');
    if (q == std::string_view::npos) return {};
    std::string_view rest = target.substr(q + 1);
    while (!rest.empty()) {
      const auto amp = rest.find('&');
      const std::string_view pair = rest.substr(0, amp);
      const auto eq = pair.find('=');
      if (eq != std::string_view::npos && pair.substr(0, eq) == key)
        return std::string(pair.substr(eq + 1));
      if (amp == std::string_view::npos) break;
      rest = rest.substr(amp + 1);
    }
    return {};
  }

  awaitable<void> serve(tcp::socket socket) {
    try {
      beast::flat_buffer buffer;
      http::request<http::string_body> request;
      co_await http::async_read(socket, buffer, request, use_awaitable);
      const std::string target(request.target());
      const std::string path = target.substr(0, target.find('?'));
      if (!websocket::is_upgrade(request)) {
        http::response<http::string_body> answer{http::status::not_found, request.version()};
        if (path == "/api/orgs") {
          answer.result(http::status::ok);
          answer.set(http::field::content_type, "application/json");
          answer.body() = orgsAnswer();
        }
        answer.keep_alive(false);
        answer.prepare_payload();
        co_await http::async_write(socket, answer, use_awaitable);
        co_return;
      }
      auto ws = std::make_shared<WebSocket>(std::move(socket));
      tune(*ws);
      co_await ws->async_accept(request, use_awaitable);
      if (path == "/api/wa/relay") {
        co_await control(ws, std::string(request["X-Organization"]));
      } else if (path == "/api/wa/relay/stream") {
        co_await stream(ws, queryValue(target, "stream"));
      }
    } catch (const std::exception&) {
      // A connection that ends is the relay's business; the batch's count shows what was lost.
    }
  }

  awaitable<void> control(std::shared_ptr<WebSocket> ws, std::string org) {
    controls_[org] = ws;
    std::cout << "controls " << controls_.size() << std::endl;
    beast::flat_buffer buffer;
    try {
      for (;;) {
        co_await ws->async_read(buffer, use_awaitable);  // "fail" answers: the batch never opens
        buffer.consume(buffer.size());
      }
    } catch (const std::exception&) {
    }
    if (controls_[org] == ws) controls_.erase(org);
  }

  awaitable<void> stream(std::shared_ptr<WebSocket> ws, std::string id) {
    const auto found = pending_.find(id);
    if (found == pending_.end()) co_return;
    Stream entry = found->second;
    pending_.erase(found);
    entry.socket = ws;
    open_[id] = ws;
    if (++batch_.open == batch_.wanted) {
      std::cout << "open " << batch_.open << std::endl;
      batch_.started = Clock::now();
      opened_.notify();
    }
    co_await opened_.wait();
    bool counted = entry.bytes == 0;
    try {
      if (!counted) {
        const bool same = co_await pump(ws, entry.bytes);
        counted = true;
        finished(same);
      }
      std::array<unsigned char, 4096> sink{};
      for (;;) co_await ws->async_read_some(asio::buffer(sink), use_awaitable);
    } catch (const std::exception&) {
      if (!counted) finished(false);  // ended before every byte came back
    }
    open_.erase(id);
  }

  void finished(bool same) {
    batch_.allMatched = batch_.allMatched && same;
    if (++batch_.finished == batch_.wanted)
      std::cout << "done " << millisecondsSince(batch_.started) << ' '
                << (batch_.allMatched ? 1 : 0) << std::endl;
  }

  awaitable<void> runCommands() {
    while (!commands_.empty()) {
      std::istringstream words(commands_.front());
      commands_.pop_front();
      std::string verb;
      words >> verb;
      if (verb == "dial") {
        std::size_t count = 0;
        std::uint64_t bytes = 0;
        std::string addr;
        words >> count >> bytes >> addr;
        co_await dial(count, bytes, addr);
      } else if (verb == "close") {
        const std::size_t n = open_.size();
        for (auto& [id, ws] : open_) {
          beast::error_code ignored;
          beast::get_lowest_layer(*ws).close(ignored);
        }
        std::cout << "closed " << n << std::endl;
      }
    }
    running_ = false;
  }

  awaitable<void> dial(std::size_t count, std::uint64_t bytes, const std::string& addr) {
    batch_ = Batch{.wanted = count};
    opened_.reset();
    std::vector<std::shared_ptr<WebSocket>> controls;
    for (const auto& org : orgs_) {
      if (const auto c = controls_.find(org); c != controls_.end()) controls.push_back(c->second);
    }
    if (controls.empty()) {
      std::cout << "error no control connection" << std::endl;
      co_return;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const std::string id = "s" + std::to_string(++streamsMade_);
      pending_[id] = Stream{.bytes = bytes};
      const std::string text = R"({"op":"dial","stream":")" + id + R"(","addr":")" + addr + R"("})";
      auto& control = *controls[i % controls.size()];
      control.text(true);
      co_await control.async_write(asio::buffer(text), use_awaitable);
    }
  }

  // Wakes every stream of a batch once the last one has opened.
  class Gate {
   public:
    explicit Gate(asio::io_context& io) : timer_(io) { reset(); }
    void reset() {
      open_ = false;
      timer_.expires_at(asio::steady_timer::time_point::max());
    }
    void notify() {
      open_ = true;
      timer_.cancel();
    }
    awaitable<void> wait() {
      while (!open_) {
        beast::error_code ec;
        co_await timer_.async_wait(asio::redirect_error(use_awaitable, ec));
      }
    }

   private:
    bool open_ = false;
    asio::steady_timer timer_;
  };

  asio::io_context& io_;
  tcp::acceptor acceptor_;
  std::vector<std::string> orgs_;
  std::map<std::string, std::shared_ptr<WebSocket>> controls_;
  std::map<std::string, Stream> pending_;
  std::map<std::string, std::shared_ptr<WebSocket>> open_;
  std::deque<std::string> commands_;
  bool running_ = false;
  std::uint64_t streamsMade_ = 0;
  Batch batch_;
  Gate opened_{io_};
};

// ---- the websockify client ----

awaitable<void> pumpThrough(unsigned short port, std::uint64_t bytes, int& exitCode) {
  auto executor = co_await asio::this_coro::executor;
  auto ws = std::make_shared<WebSocket>(executor);
  co_await ws->next_layer().async_connect({asio::ip::address_v4::loopback(), port}, use_awaitable);
  ws->next_layer().set_option(tcp::no_delay(true));
  tune(*ws);
  co_await ws->async_handshake("127.0.0.1:" + std::to_string(port), "/", use_awaitable);
  const auto start = Clock::now();
  const bool same = co_await pump(ws, bytes);
  std::cout << millisecondsSince(start) << ' ' << (same ? 1 : 0) << std::endl;
  exitCode = same ? 0 : 1;
  beast::error_code ignored;
  ws->next_layer().close(ignored);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  asio::io_context io;
  if (args.size() == 3 && args[0] == "--pump") {
    int exitCode = 1;
    asio::co_spawn(io,
                   pumpThrough(static_cast<unsigned short>(std::stoi(args[1])),
                               std::stoull(args[2]), exitCode),
                   [](std::exception_ptr e) {
                     if (!e) return;
                     try {
                       std::rethrow_exception(e);
                     } catch (const std::exception& error) {
                       std::cerr << "pump: " << error.what() << '\n';
                     }
                   });
    io.run();
    return exitCode;
  }
  int orgs = 4;
  if (args.size() == 2 && args[0] == "--orgs")
    orgs = std::stoi(args[1]);
  else if (!args.empty()) {
    std::cerr << "usage: relay_bench_service [--orgs N] | --pump PORT BYTES\n";
    return 2;
  }
  Service service(io, orgs);
  std::cout << "port " << service.port() << std::endl;
  asio::co_spawn(io, service.accept(), asio::detached);
  // Standard input on a thread of its own; each line is handed to the loop. Its end stops it.
  std::jthread input([&io, &service] {
    for (std::string line; std::getline(std::cin, line);)
      asio::post(io, [&service, line] { service.command(line); });
    io.stop();
  });
  io.run();
  return 0;
}
