/*
 * Serves scripted replies over blocking sockets. An accept thread hands accepted connections to
 * threads of their own, which loop: read a request, log it, run the handler, then send the reply
 * whole, in parts or cut short, or drop the connection. One mutex guards the log, the connection
 * list and the stop flag. Destruction sets the flag, shuts the sockets down to end blocking calls,
 * and joins the threads before the members they use are destroyed.
 */
#include "tests/support/http_peer.h"

#include <strings.h>
#ifdef _WIN32
#include <winsock2.h>
#define SHUT_RDWR SD_BOTH
#else
#include <sys/socket.h>
#endif

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

namespace pelaso::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

std::string_view toStd(beast::string_view text) { return {text.data(), text.size()}; }

bool sameName(std::string_view a, std::string_view b) {
  // The views need not end in a null byte, so equal sizes are checked first and then bound the
  // comparison.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

RecordedRequest record(const http::request<http::string_body>& request) {
  RecordedRequest recorded;
  recorded.method = std::string(toStd(request.method_string()));
  recorded.target = std::string(toStd(request.target()));
  for (const auto& field : request) {
    recorded.headers.emplace_back(toStd(field.name_string()), toStd(field.value()));
  }
  recorded.body = request.body();
  return recorded;
}

http::response<http::string_body> makeResponse(const PeerReply& reply, unsigned version,
                                               bool keepAlive) {
  http::response<http::string_body> response;
  response.version(version);
  response.result(static_cast<unsigned>(reply.status));
  if (!reply.contentType.empty()) {
    response.set(http::field::content_type, reply.contentType);
  }
  // insert adds a line even if the name is already there, so a test can send a header twice, while
  // set above replaces.
  for (const auto& [name, value] : reply.headers) {
    response.insert(name, value);
  }
  response.body() = reply.body;
  response.keep_alive(keepAlive);
  // Derives Content-Length from the body, so it has to come after the body is assigned.
  response.prepare_payload();
  return response;
}

// Sends the reply's parts one by one; false when the connection broke.
bool writeParts(tcp::socket& socket, const PeerReply& reply, unsigned version, bool keepAlive) {
  http::response<http::empty_body> head;
  head.version(version);
  head.result(static_cast<unsigned>(reply.status));
  if (!reply.contentType.empty()) head.set(http::field::content_type, reply.contentType);
  for (const auto& [name, value] : reply.headers) head.insert(name, value);
  // The client must see one complete body, so the head announces the sum: parts "ab" and "cde"
  // give a Content-Length of 5.
  std::uint64_t total = 0;
  for (const std::string& part : reply.parts) total += part.size();
  head.content_length(total);
  head.keep_alive(keepAlive);
  beast::error_code ec;
  http::response_serializer<http::empty_body> serializer(head);
  http::write_header(socket, serializer, ec);
  for (std::size_t i = 0; i < reply.parts.size() && !ec; ++i) {
    // Runs on the connection's thread after the previous part was written, so blocking here holds
    // back the rest of the body.
    if (i > 0 && reply.beforePart) reply.beforePart(i);
    asio::write(socket, asio::buffer(reply.parts[i]), ec);
  }
  return !ec && keepAlive;
}

// Sends the head with the body's whole length, then only the first cutAfter bytes of it.
void writeCut(tcp::socket& socket, const PeerReply& reply, unsigned version) {
  http::response<http::empty_body> head;
  head.version(version);
  head.result(static_cast<unsigned>(reply.status));
  if (!reply.contentType.empty()) head.set(http::field::content_type, reply.contentType);
  for (const auto& [name, value] : reply.headers) head.insert(name, value);
  head.content_length(reply.body.size());
  beast::error_code ec;
  http::response_serializer<http::empty_body> serializer(head);
  http::write_header(socket, serializer, ec);
  // The smaller of the two sizes keeps the read inside the body: cutAfter 10 with a body of 4
  // bytes sends 4.
  if (!ec)
    asio::write(socket,
                asio::buffer(reply.body.data(), std::min(*reply.cutAfter, reply.body.size())), ec);
}

}  // namespace

std::string RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (sameName(key, name)) {
      return value;
    }
  }
  return {};
}

bool RecordedRequest::hasHeader(std::string_view name) const {
  for (const auto& entry : headers) {
    if (sameName(entry.first, name)) {
      return true;
    }
  }
  return false;
}

// "/a?b=1" gives "/a"; without a "?" find returns npos and substr keeps the whole target.
std::string RecordedRequest::path() const { return target.substr(0, target.find('?')); }

PeerReply jsonReply(int status, std::string body) {
  PeerReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

struct HttpPeer::Impl {
  struct Connection {
    explicit Connection(tcp::socket s) : socket(std::move(s)) {}
    tcp::socket socket;
    bool open = true;  // guarded by Impl::mu
  };

  explicit Impl(Handler h) : handler(std::move(h)), acceptor(io) {
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    // Listening starts before the thread does and before the constructor returns, so a client may
    // connect at once and waits in the queue until it is accepted.
    acceptor.listen();
    port = acceptor.local_endpoint().port();
    acceptThread = std::thread([this] { acceptLoop(); });
  }

  void acceptLoop() {
    for (;;) {
      beast::error_code ec;
      tcp::socket socket(io);
      acceptor.accept(socket, ec);
      std::lock_guard lock(mu);
      // Checked under the lock and before the error: the shutdown in stop() makes accept fail, and
      // this ends the loop. A connection that arrives during the stop is dropped here, never added
      // to the lists stop() walks.
      if (stopping) {
        return;
      }
      if (ec) {
        continue;
      }
      auto connection = std::make_shared<Connection>(std::move(socket));
      connections.push_back(connection);
      threads.emplace_back([this, connection] { serve(*connection); });
    }
  }

  // Answers the requests of one connection until it closes or the peer stops.
  void serve(Connection& connection) {
    // Outlives the single request, because a read may already have taken in bytes of the next one.
    // The parser, in contrast, must be new for each message.
    beast::flat_buffer buffer;
    for (;;) {
      beast::error_code ec;
      http::request_parser<http::string_body> parser;
      // Beast limits request bodies by default; without this a test with a large upload would get
      // a read error.
      parser.body_limit(std::numeric_limits<std::uint64_t>::max());
      http::read_header(connection.socket, buffer, parser, ec);
      if (ec) {
        break;
      }
      // Such a client holds its body back until it sees the interim 100 reply, which is why the
      // header is read apart from the body.
      if (sameName(toStd(parser.get()[http::field::expect]), "100-continue")) {
        http::response<http::empty_body> goOn(http::status::continue_, 11);
        http::write(connection.socket, goOn, ec);
      }
      http::read(connection.socket, buffer, parser, ec);
      if (ec) {
        break;
      }
      const auto& request = parser.get();
      RecordedRequest recorded = record(request);
      {
        // Logged before the handler runs, so a client that has its answer can rely on finding its
        // request in the log. The lock is released before the handler is called, so handlers on
        // other connections can run meanwhile.
        std::lock_guard lock(mu);
        log.push_back(recorded);
      }
      const PeerReply reply = answer(recorded);
      if (!reply.dropConnection && reply.delay.count() > 0) {
        std::unique_lock lock(mu);
        // Waits on the condition variable instead of sleeping, so stop() can end a long delay
        // early.
        wake.wait_for(lock, reply.delay, [this] { return stopping; });
      }
      if (reply.dropConnection || stopped()) {
        break;
      }
      if (reply.cutAfter) {
        writeCut(connection.socket, reply, request.version());
        break;
      }
      if (!reply.parts.empty()) {
        if (!writeParts(connection.socket, reply, request.version(), request.keep_alive())) break;
        continue;
      }
      auto response = makeResponse(reply, request.version(), request.keep_alive());
      http::write(connection.socket, response, ec);
      if (ec || !response.keep_alive()) {
        break;
      }
    }
    // Closing happens under the lock and clears the flag, so stop() can't shut down a descriptor
    // number that is already closed and perhaps reused.
    std::lock_guard lock(mu);
    if (connection.open) {
      beast::error_code ignored;
      connection.socket.shutdown(tcp::socket::shutdown_both, ignored);
      connection.socket.close(ignored);
      connection.open = false;
    }
  }

  PeerReply answer(const RecordedRequest& request) {
    // An exception leaving a connection's thread would end the whole test process, so a
    // std::exception becomes a 500 reply with its message as the body.
    try {
      return handler(request);
    } catch (const std::exception& e) {
      PeerReply failed;
      failed.status = 500;
      failed.contentType = "text/plain";
      failed.body = e.what();
      return failed;
    }
  }

  bool stopped() {
    std::lock_guard lock(mu);
    return stopping;
  }

  void stop() {
    {
      std::lock_guard lock(mu);
      stopping = true;
      // Wakes the blocking accept and every blocking read.
#ifdef _WIN32
      // Windows does not end a blocking accept on a shut listening socket: a connection does.
      {
        asio::io_context waking;
        tcp::socket knock(waking);
        beast::error_code ignored;
        knock.connect(acceptor.local_endpoint(ignored), ignored);
      }
#else
      ::shutdown(acceptor.native_handle(), SHUT_RDWR);
#endif
      // Shutdown ends the blocking reads but leaves the descriptors open; each connection's own
      // thread closes its socket on the way out.
      for (const auto& connection : connections) {
        if (connection->open) {
          ::shutdown(connection->socket.native_handle(), SHUT_RDWR);
        }
      }
    }
    wake.notify_all();
    // The joins run without the lock, since the accept loop and the connection threads need it to
    // finish.
    acceptThread.join();
    for (std::thread& thread : threads) {  // no new threads once the accept loop has ended
      thread.join();
    }
  }

  Handler handler;
  // Never run, as the socket calls here are synchronous. It is declared before the acceptor and
  // the connections so that it is destroyed after them.
  asio::io_context io;
  tcp::acceptor acceptor;
  unsigned short port = 0;
  std::thread acceptThread;

  mutable std::mutex mu;
  std::condition_variable wake;
  bool stopping = false;
  std::vector<RecordedRequest> log;
  std::vector<std::shared_ptr<Connection>> connections;
  std::vector<std::thread> threads;
};

HttpPeer::HttpPeer(Handler handler) : impl_(std::make_unique<Impl>(std::move(handler))) {}

HttpPeer::~HttpPeer() { impl_->stop(); }

unsigned short HttpPeer::port() const { return impl_->port; }

std::string HttpPeer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port()); }

std::vector<RecordedRequest> HttpPeer::requests() const {
  std::lock_guard lock(impl_->mu);
  return impl_->log;
}

std::vector<RecordedRequest> HttpPeer::requestsTo(std::string_view path) const {
  std::vector<RecordedRequest> matching;
  // requests() returns a copy, so moving entries out of it leaves the log intact.
  for (RecordedRequest& request : requests()) {
    if (request.path() == path) {
      matching.push_back(std::move(request));
    }
  }
  return matching;
}

}  // namespace pelaso::test
