// The loopback server core against real HTTP and WebSocket clients on loopback (Beast's, so the
// same tests run on Linux and under Wine): a streamed answer reaches a reader whole however often
// its worker has to wait and however short the idle limit; a reader that hangs up frees its
// worker; past the cap of connections the longest-waiting one goes, or the newcomer when every
// one is busy, and busy ones are never cut; a WebSocket keeps its connection, outside the cap,
// until the server stops.
#include "platform/loopback/loopback_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pelaso::platform::loopback {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr auto kGuard = std::chrono::seconds(60);  // against hangs only

// A gate the test opens; handlers wait at it (bounded, so a broken test cannot hang).
class Gate {
 public:
  void open() {
    std::lock_guard lock(mu_);
    open_ = true;
    cv_.notify_all();
  }
  void pass() {
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, kGuard, [&] { return open_; });
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool open_ = false;
};

// Counts arrivals; the test waits for a number of them.
class Counter {
 public:
  void add() {
    std::lock_guard lock(mu_);
    ++count_;
    cv_.notify_all();
  }
  bool waitFor(int wanted) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, kGuard, [&] { return count_ >= wanted; });
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int count_ = 0;
};

// One plain client connection.
class Client {
 public:
  explicit Client(int port) : socket_(io_) {
    socket_.connect({asio::ip::address_v4::loopback(), static_cast<unsigned short>(port)});
  }
  void send(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
  // Sends what it can: the server may have closed the connection already.
  void trySend(const std::string& bytes) {
    beast::error_code ignored;
    asio::write(socket_, asio::buffer(bytes), ignored);
  }
  void get(const std::string& target, int port) {
    send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
  }
  http::response<http::string_body> answer() {
    http::response_parser<http::string_body> parser;
    parser.body_limit(std::uint64_t{1} << 30);
    http::read(socket_, buffer_, parser);
    return parser.release();
  }
  // True once the server has closed the connection (read ends), whatever came before.
  bool closedByServer() {
    beast::error_code ec;
    std::array<char, 4096> sink{};
    while (!ec) socket_.read_some(asio::buffer(sink), ec);
    return ec == asio::error::eof || ec == asio::error::connection_reset;
  }
  // Everything that comes until the server closes the connection.
  std::string rest() {
    std::string got(static_cast<const char*>(buffer_.data().data()), buffer_.size());
    beast::error_code ec;
    std::array<char, 4096> piece{};
    while (!ec) got.append(piece.data(), socket_.read_some(asio::buffer(piece), ec));
    return got;
  }
  tcp::socket& socket() { return socket_; }

 private:
  asio::io_context io_;
  tcp::socket socket_;
  beast::flat_buffer buffer_;
};

std::string pattern(std::size_t size) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return out;
}

// The stream pauses until an idle connection made after it began has been ended: by then the
// stream has outlived the idle limit, which must not have cut it.
TEST(LoopbackServer, StreamsAWholeAnswerChunkedPastTheIdleLimitAndItsQueue) {
  const std::string body = pattern(24 << 20);
  ServerLimits limits;
  limits.idle = std::chrono::milliseconds(500);
  limits.maxQueued = 64 * 1024;  // the worker waits for the reader again and again
  Counter begun;
  Gate resume;
  Server server(0, limits);
  server.serve([&](const Request&) {
    return Route::stream(
        [&](ResponseWriter& out) {
          out.start(200, {{"Content-Type", "video/webm"}});
          for (std::size_t at = 0; at < body.size(); at += 10000) {
            if (!out.write(std::string_view(body).substr(at, 10000))) return;
            if (at == 0) {
              begun.add();
              resume.pass();
            }
          }
        },
        {{"Referrer-Policy", "same-origin"}});
  });
  Client client(server.port());
  client.get("/v.webm", server.port());
  ASSERT_TRUE(begun.waitFor(1));
  {
    Client idle(server.port());
    EXPECT_TRUE(idle.closedByServer());
  }
  resume.open();
  const auto answer = client.answer();
  EXPECT_EQ(answer.result_int(), 200);
  EXPECT_TRUE(answer.chunked());
  EXPECT_EQ(answer[http::field::connection], "close");
  EXPECT_EQ(answer["Referrer-Policy"], "same-origin");
  EXPECT_TRUE(answer.body() == body) << answer.body().size() << " bytes of " << body.size();
  EXPECT_TRUE(client.closedByServer());
}

TEST(LoopbackServer, KeepsToTheDeclaredLengthAndSendsNoBodyToAHead) {
  Server server(0);
  server.serve([](const Request&) {
    return Route::stream([](ResponseWriter& out) {
      out.start(200, {{"Content-Type", "image/jpeg"}, {"Content-Length", "4"}});
      out.write("abc");
      out.write("def");  // past the declared length: never sent
    });
  });
  Client sized(server.port());
  sized.get("/a.jpg", server.port());
  const auto answer = sized.answer();
  EXPECT_EQ(answer[http::field::content_length], "4");
  EXPECT_EQ(answer.body(), "abcd");

  Client head(server.port());
  head.send("HEAD /a.jpg HTTP/1.1\r\nHost: x\r\n\r\n");
  http::response_parser<http::empty_body> parser;
  parser.skip(true);  // a HEAD answer's head says how long the body would be
  beast::flat_buffer buffer;
  http::read(head.socket(), buffer, parser);
  EXPECT_EQ(parser.get()[http::field::content_length], "4");
  EXPECT_TRUE(head.closedByServer());
  EXPECT_EQ(buffer.size(), 0u) << "body bytes followed the head of a HEAD answer";
}

// One worker: the reader that hangs up mid-stream must free it for the next request.
TEST(LoopbackServer, AReaderThatHangsUpMidStreamFreesItsWorker) {
  ServerLimits limits;
  limits.workers = {.threads = 1, .queued = 1};
  std::promise<bool> stillReading;
  std::atomic<int> calls{0};
  Server server(0, limits);
  server.serve([&](const Request& request) {
    return Route::stream([&, target = request.target](ResponseWriter& out) {
      out.start(200, {{"Content-Type", "video/webm"}});
      if (calls++ != 0) {
        out.write(target);
        return;
      }
      const std::string chunk(64 * 1024, 'v');
      std::size_t written = 0;
      // Bounded: a broken server ends the test with a failure instead of writing for ever.
      while (written < (std::size_t{4} << 30) && out.write(chunk)) written += chunk.size();
      stillReading.set_value(out.reading());
    });
  });
  {
    Client player(server.port());
    player.get("/first", server.port());
    std::array<char, 1024> some{};
    asio::read(player.socket(), asio::buffer(some));
  }  // hangs up
  auto ended = stillReading.get_future();
  ASSERT_EQ(ended.wait_for(kGuard), std::future_status::ready);
  EXPECT_FALSE(ended.get());
  Client next(server.port());
  next.get("/second", server.port());
  const auto answer = next.answer();
  EXPECT_EQ(answer.result_int(), 200);
  EXPECT_EQ(answer.body(), "/second");
}

// The cap counts the connections that wait for a request and those being answered.
TEST(LoopbackServer, PastTheCapTheNewcomerGoesWhenEveryConnectionIsBusy) {
  ServerLimits limits;
  limits.workers = {.threads = limits.maxConnections, .queued = 0};
  Gate gate;
  Counter running;
  Server server(0, limits);
  server.serve([&](const Request&) {
    return Route::stream([&](ResponseWriter& out) {
      running.add();
      gate.pass();
      out.start(200, {{"Content-Type", "text/plain"}});
      out.write("ok");
    });
  });
  const int cap = static_cast<int>(limits.maxConnections);
  std::vector<std::unique_ptr<Client>> busy;
  for (int i = 0; i < cap; ++i) {
    busy.push_back(std::make_unique<Client>(server.port()));
    busy.back()->get("/busy", server.port());
  }
  ASSERT_TRUE(running.waitFor(cap));
  // Not served, not even refused as busy: gone before its request is read.
  Client newcomer(server.port());
  newcomer.trySend("GET /newcomer HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(newcomer.rest(), "");
  gate.open();
  for (auto& client : busy) {
    const auto answer = client->answer();
    EXPECT_EQ(answer.result_int(), 200);
    EXPECT_EQ(answer.body(), "ok");
  }
}

TEST(LoopbackServer, PastTheCapTheLongestWaitingConnectionGoes) {
  ServerLimits limits;
  limits.maxConnections = 2;
  limits.idle = std::chrono::minutes(10);  // only the cap ends a connection here
  Server server(0, limits);
  server.serve([](const Request&) { return Route::answer(200, "text/plain", "ok"); });
  Client oldest(server.port());
  oldest.send("GET / HTTP/1.1\r\n");  // begun, never finished: waiting
  Client younger(server.port());
  Client third(server.port());
  EXPECT_TRUE(oldest.closedByServer());
  for (Client* client : {&younger, &third}) {
    client->get("/", server.port());
    EXPECT_EQ(client->answer().body(), "ok");
  }
}

TEST(LoopbackServer, EndsAConnectionThatWaitsTooLongForItsRequest) {
  ServerLimits limits;
  limits.idle = std::chrono::milliseconds(50);
  Server server(0, limits);
  server.serve([](const Request&) { return Route::answer(200, "text/plain", "ok"); });
  for (const char* sent : {"", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"}) {
    Client idle(server.port());
    idle.send(sent);
    EXPECT_TRUE(idle.closedByServer()) << sent;
  }
}

// A text message and its answer, a WebSocket outside the cap, and the server's stop ending it;
// a handle of it kept past the server (as a page call's late answer keeps one) stays harmless.
TEST(LoopbackServer, AWebSocketKeepsItsConnectionUntilTheServerStops) {
  ServerLimits limits;
  limits.maxConnections = 1;
  Counter closed;
  std::promise<std::shared_ptr<WebSocket>> seen;
  auto server = std::make_unique<Server>(0, limits);
  server->serve([&](const Request& request) {
    if (request.path() != "/socket") return Route::answer(200, "text/plain", "plain");
    return Route::socket({.onText =
                              [&](const std::shared_ptr<WebSocket>& socket, std::string text) {
                                seen.set_value(socket);
                                socket->send("echo " + text);
                              },
                          .onClosed = [&](const std::shared_ptr<WebSocket>&) { closed.add(); }},
                         {{"Referrer-Policy", "same-origin"}});
  });
  const int port = server->port();
  asio::io_context io;
  websocket::stream<tcp::socket> ws(io);
  ws.next_layer().connect({asio::ip::address_v4::loopback(), static_cast<unsigned short>(port)});
  websocket::response_type handshake;
  ws.handshake(handshake, "127.0.0.1:" + std::to_string(port), "/socket");
  EXPECT_EQ(handshake["Referrer-Policy"], "same-origin");
  ws.write(asio::buffer(std::string("hello")));
  beast::flat_buffer got;
  ws.read(got);
  EXPECT_EQ(beast::buffers_to_string(got.data()), "echo hello");

  Client plain(port);  // the one place of the cap is still free
  plain.get("/", port);
  EXPECT_EQ(plain.answer().body(), "plain");

  server.reset();
  EXPECT_TRUE(closed.waitFor(1));
  beast::error_code ec;
  got.clear();
  ws.read(got, ec);
  EXPECT_TRUE(ec) << "the socket outlived the server";
  const auto kept = seen.get_future().get();
  EXPECT_FALSE(kept->open());
  kept->send("too late");
  kept->close();
}

TEST(LoopbackServer, RefusesARouteToASocketWithoutAHandshakeAndABusyPortToListenOn) {
  Server server(0);
  server.serve([](const Request&) { return Route::socket({}); });
  Client client(server.port());
  client.get("/socket", server.port());
  const auto answer = client.answer();
  EXPECT_EQ(answer.result_int(), 400);
  EXPECT_EQ(answer[http::field::connection], "close");
  EXPECT_THROW(Server(server.port()), std::runtime_error);
}

}  // namespace
}  // namespace pelaso::platform::loopback
