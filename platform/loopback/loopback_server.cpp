// The loopback server: every connection, answer and WebSocket lives on the server's one
// io_context thread; streamed answers come from workers, which hand their bytes over by posting
// to it and wait while too many are still unsent. Beast stays in this one translation unit.
#include "platform/loopback/loopback_server.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/media_answer.h"

namespace pelaso::platform::loopback {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kHeadLimit = 64 * 1024;  // the cookies of every server on 127.0.0.1
constexpr std::uint64_t kBodyLimit = 1 << 20;  // nothing served takes a body
constexpr std::uint64_t kMessageLimit = std::uint64_t{256} << 20;  // files the page hands over
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);      // out of descriptors, say
constexpr auto kCloseLimit = std::chrono::seconds(30);             // a WebSocket's handshakes
constexpr const char* kPlainText = "text/plain; charset=utf-8";

std::string_view toStd(beast::string_view text) { return {text.data(), text.size()}; }
beast::string_view toBeast(std::string_view text) { return {text.data(), text.size()}; }

bool hasNoBody(std::string_view method, int status) {
  return method == "HEAD" || status < 200 || status == 204 || status == 304;
}

// What a worker and the server's thread share about one streamed answer.
struct Flow {
  std::mutex mu;
  std::condition_variable cv;
  std::size_t queued = 0;
  bool finished = false;  // the connection ended (or the server stops)
  bool left = false;      // the reader hung up

  bool done() {
    std::lock_guard lock(mu);
    return finished || left;
  }
  void sent(std::size_t bytes) {
    std::lock_guard lock(mu);
    queued -= std::min(queued, bytes);
    cv.notify_all();
  }
  void finish() {
    std::lock_guard lock(mu);
    finished = true;
    cv.notify_all();
  }
  void leave() {
    std::lock_guard lock(mu);
    left = true;
    cv.notify_all();
  }
};

}  // namespace

namespace {

struct ServerState;

// One HTTP connection, from its accept to its end: one request, one answer. The server's
// thread only.
class HttpConnection final : public std::enable_shared_from_this<HttpConnection> {
 public:
  enum class State { waiting, busy };

  HttpConnection(ServerState& server, tcp::socket socket)
      : server_(server), socket_(std::move(socket)), timer_(socket_.get_executor()) {}

  void start();
  void end();
  State state() const { return state_; }
  Clock::time_point waitingSince() const { return since_; }
  asio::any_io_executor executor() { return socket_.get_executor(); }

  // A streamed answer's steps, posted by its writer in this order.
  void startAnswer(int status, Headers headers);
  void sendBody(std::shared_ptr<const std::string> bytes);
  void finishAnswer(bool started);

 private:
  struct Piece {
    enum class Kind { raw, chunk, lastChunk, end } kind = Kind::raw;
    std::shared_ptr<const std::string> owned;
    std::string_view bytes;   // in `owned`, or static (a literal, an embedded file)
    std::size_t counted = 0;  // of the worker's queue, freed once sent
  };

  void wait(std::chrono::milliseconds limit);
  void read();
  void onRequest();
  void refuseMalformed(const beast::error_code& ec);
  void answer(int status, std::string_view contentType, std::string_view body,
              const Headers& extra);
  void stream(std::function<void(ResponseWriter&)> work, Headers extra);
  void upgrade(http::request<http::string_body> message, SocketHandlers handlers, Headers extra);
  void watchReader();
  void push(Piece piece);
  void writeNext();
  void linger();

  ServerState& server_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  State state_ = State::waiting;
  Clock::time_point since_ = Clock::now();
  bool ended_ = false, watching_ = false, lingering_ = false, writing_ = false;
  std::array<char, 512> drain_{};
  // The answer in flight.
  std::string method_;
  Headers extra_;
  std::shared_ptr<Flow> flow_;
  bool chunked_ = false, bodyless_ = false;
  std::optional<std::uint64_t> remaining_;  // of a declared Content-Length
  std::deque<Piece> out_;
};

// Where a WebSocket's handles post to: nowhere once the server has stopped, so that a handle kept
// past the server (in a page call's answer, say) never reaches a gone io_context.
struct SocketLink {
  std::mutex mu;
  asio::io_context* ioc = nullptr;

  template <class Fn>
  void post(Fn fn) {
    std::lock_guard lock(mu);
    if (ioc != nullptr) asio::post(*ioc, std::move(fn));
  }
};

class SocketSession;

// What the server's users hold of a WebSocket: it never owns the connection.
class SocketHandle final : public WebSocket {
 public:
  SocketHandle(std::shared_ptr<SocketLink> link, std::weak_ptr<SocketSession> session)
      : link_(std::move(link)), session_(std::move(session)) {}

  void send(std::string text) override;
  void close() override;
  bool open() const override { return open_.load(); }
  void setOpen(bool open) { open_ = open; }

 private:
  const std::shared_ptr<SocketLink> link_;
  const std::weak_ptr<SocketSession> session_;
  std::atomic<bool> open_{false};
};

// One WebSocket connection; the server's thread only.
class SocketSession final : public std::enable_shared_from_this<SocketSession> {
 public:
  SocketSession(ServerState& server, tcp::socket socket, SocketHandlers handlers)
      : server_(server), ws_(std::move(socket)), handlers_(std::move(handlers)) {}

  void accept(http::request<http::string_body> request, Headers extra);
  void end();
  void queue(std::string text);
  void startClose();

 private:
  void read();
  void writeNext();

  ServerState& server_;
  websocket::stream<tcp::socket> ws_;
  SocketHandlers handlers_;
  std::shared_ptr<SocketHandle> handle_;
  http::request<http::string_body> request_;  // the handshake's, while it is answered
  beast::flat_buffer buffer_;
  std::deque<std::string> out_;
  bool accepted_ = false, writing_ = false, closing_ = false, ended_ = false;
};

// Everything of one server; the server's thread only unless said.
struct ServerState {
  explicit ServerState(ServerLimits l)
      : limits(l), acceptor(ioc), retry(ioc), work(asio::make_work_guard(ioc)) {
    link->ioc = &ioc;
  }

  void accept();
  void admit(tcp::socket socket);
  void stopAll();

  const ServerLimits limits;
  asio::io_context ioc;  // before everything using it: destroyed last, with its handlers
  tcp::acceptor acceptor;
  asio::steady_timer retry;
  asio::executor_work_guard<asio::io_context::executor_type> work;
  int port = 0;
  // The server's thread only.
  Router router;
  std::set<std::shared_ptr<HttpConnection>> connections;
  std::set<std::shared_ptr<SocketSession>> sockets;
  // Any thread.
  const std::shared_ptr<SocketLink> link = std::make_shared<SocketLink>();
  bool stopped = false;
  std::optional<BoundedPool> workers;
  std::thread thread;
};

// A streamed answer written from a worker: each step is posted to the connection, in order.
class StreamWriter final : public ResponseWriter {
 public:
  StreamWriter(std::shared_ptr<HttpConnection> connection, std::shared_ptr<Flow> flow,
               std::size_t maxQueued)
      : connection_(std::move(connection)), flow_(std::move(flow)), maxQueued_(maxQueued) {}
  ~StreamWriter() override {
    auto executor = connection_->executor();
    asio::post(executor, [connection = std::move(connection_), started = started_] {
      connection->finishAnswer(started);
    });
  }
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;

  void start(int status, const Headers& headers) override {
    if (started_) return;
    started_ = true;
    asio::post(connection_->executor(), [connection = connection_, status, headers] {
      connection->startAnswer(status, headers);
    });
  }

  bool write(std::string_view bytes) override {
    if (!started_) return false;
    {
      std::unique_lock lock(flow_->mu);
      flow_->cv.wait(lock,
                     [&] { return flow_->finished || flow_->left || flow_->queued < maxQueued_; });
      if (flow_->finished || flow_->left) return false;
      flow_->queued += bytes.size();
    }
    asio::post(connection_->executor(),
               [connection = connection_, chunk = std::make_shared<const std::string>(bytes)] {
                 connection->sendBody(chunk);
               });
    return true;
  }

  bool reading() override { return !flow_->done(); }

 private:
  std::shared_ptr<HttpConnection> connection_;
  std::shared_ptr<Flow> flow_;
  const std::size_t maxQueued_;
  bool started_ = false;
};

http::response_header<> makeHead(int status, const Headers& headers, const Headers& extra) {
  http::response_header<> head;
  head.version(11);
  head.result(static_cast<unsigned>(status >= 100 && status <= 999 ? status : 502));
  for (const auto* list : {&headers, &extra}) {
    for (const auto& [name, value] : *list) head.insert(toBeast(name), toBeast(value));
  }
  head.set(http::field::connection, "close");
  return head;
}

std::shared_ptr<const std::string> serialised(const http::response_header<>& head) {
  std::ostringstream os;
  os << head;
  return std::make_shared<const std::string>(os.str());
}

void HttpConnection::start() {
  wait(server_.limits.idle);
  read();
}

// Waiting (for a request, or for the client to go after its answer) for at most `limit`.
void HttpConnection::wait(std::chrono::milliseconds limit) {
  state_ = State::waiting;
  since_ = Clock::now();
  timer_.expires_after(limit);
  timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec && self->state_ == State::waiting) self->end();
  });
}

void HttpConnection::end() {
  if (ended_) return;
  ended_ = true;
  if (flow_) flow_->finish();
  beast::error_code ignored;
  timer_.cancel();
  socket_.close(ignored);
  server_.connections.erase(shared_from_this());
}

void HttpConnection::read() {
  parser_.emplace();
  parser_->header_limit(kHeadLimit);
  parser_->body_limit(kBodyLimit);
  http::async_read(socket_, buffer_, *parser_,
                   [self = shared_from_this()](beast::error_code ec, std::size_t) {
                     if (self->ended_) return;
                     if (!ec) return self->onRequest();
                     self->refuseMalformed(ec);
                   });
}

// The client left, the socket failed, or what came is no HTTP request (answered 400 or 413).
void HttpConnection::refuseMalformed(const beast::error_code& ec) {
  const bool malformed = ec.category() == http::make_error_code(http::error::bad_target).category();
  if (!malformed || ec == http::error::end_of_stream || ec == http::error::partial_message) {
    return end();
  }
  state_ = State::busy;
  timer_.cancel();
  if (ec == http::error::body_limit || ec == http::error::header_limit) {
    return answer(413, kPlainText, "413 request too large", {});
  }
  answer(400, kPlainText, "400 bad request", {});
}

void HttpConnection::onRequest() {
  state_ = State::busy;
  timer_.cancel();
  auto message = parser_->release();
  parser_.reset();
  Request request;
  request.method = std::string(toStd(message.method_string()));
  request.target = std::string(toStd(message.target()));
  for (const auto& field : message) {
    request.headers.emplace_back(toStd(field.name_string()), toStd(field.value()));
  }
  method_ = request.method;
  Route route;
  try {
    route = server_.router ? server_.router(request) : notFound();
  } catch (const std::exception&) {
    route = Route::answer(500, kPlainText, "500 internal error");
  }
  switch (route.kind) {
    case Route::Kind::answer:
      watchReader();
      return answer(route.status, route.contentType, route.body, route.headers);
    case Route::Kind::stream:
      watchReader();
      return stream(std::move(route.work), std::move(route.headers));
    case Route::Kind::socket:
      if (!websocket::is_upgrade(message)) {
        watchReader();
        return answer(400, kPlainText, "400 not a WebSocket handshake", route.headers);
      }
      return upgrade(std::move(message), std::move(route.handlers), std::move(route.headers));
  }
}

void HttpConnection::answer(int status, std::string_view contentType, std::string_view body,
                            const Headers& extra) {
  auto head = makeHead(status, {}, extra);
  if (!contentType.empty()) head.set(http::field::content_type, toBeast(contentType));
  head.set(http::field::content_length, std::to_string(body.size()));
  auto text = serialised(head);
  push({Piece::Kind::raw, text, *text});
  if (!hasNoBody(method_, status) && !body.empty()) push({Piece::Kind::raw, nullptr, body});
  push({Piece::Kind::end});
}

void HttpConnection::stream(std::function<void(ResponseWriter&)> work, Headers extra) {
  extra_ = std::move(extra);
  flow_ = std::make_shared<Flow>();
  auto writer = std::make_shared<StreamWriter>(shared_from_this(), flow_, server_.limits.maxQueued);
  ResponseWriter& out = *writer;
  std::function<void()> job = [work = std::move(work), writer = std::move(writer)]() mutable {
    try {
      if (work) work(*writer);
    } catch (const std::exception&) {
      // What was written stands; the answer ends here.
    }
    writer.reset();  // ends the body, or answers 404 when nothing was started
  };
  if (!server_.workers || !server_.workers->post(job)) answerBusy(out);  // `job` holds the writer
}

// One read stays open while the answer goes out: a reader that hangs up is noticed at once, even
// while the answer has nothing to send; after the answer it waits for the client to go.
void HttpConnection::watchReader() {
  watching_ = true;
  socket_.async_read_some(asio::buffer(drain_),
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            self->watching_ = false;
                            if (self->ended_) return;
                            if (ec) {
                              if (self->flow_) self->flow_->leave();
                              if (self->lingering_ || !self->flow_) self->end();
                              return;
                            }
                            if (self->lingering_)
                              self->watchReader();  // dropped; only its end matters now
                            // Sent more while being answered: nothing further to learn until the
                            // answer is out.
                          });
}

void HttpConnection::startAnswer(int status, Headers headers) {
  if (ended_ || flow_->done()) return;
  bodyless_ = hasNoBody(method_, status);
  std::erase_if(headers, [&](const auto& field) {
    const auto name = http::string_to_field(toBeast(field.first));
    if (name == http::field::content_length) {
      std::uint64_t length = 0;
      const char* last = field.second.data() + field.second.size();
      const bool number =
          !field.second.empty() && std::from_chars(field.second.data(), last, length).ptr == last;
      if (number) remaining_ = length;
      return !number;
    }
    return name == http::field::transfer_encoding || name == http::field::connection;
  });
  auto head = makeHead(status, headers, extra_);
  chunked_ = !bodyless_ && !remaining_;
  if (chunked_) head.set(http::field::transfer_encoding, "chunked");
  auto text = serialised(head);
  push({Piece::Kind::raw, text, *text});
}

void HttpConnection::sendBody(std::shared_ptr<const std::string> bytes) {
  if (ended_) return;
  std::string_view kept = *bytes;
  if (bodyless_ || flow_->done()) kept = {};
  if (remaining_) {
    kept =
        kept.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(*remaining_, kept.size())));
    *remaining_ -= kept.size();
  }
  // Bytes never sent (no body, past the declared length) leave the worker's queue now.
  flow_->sent(bytes->size() - kept.size());
  if (kept.empty()) return;
  push({chunked_ ? Piece::Kind::chunk : Piece::Kind::raw, std::move(bytes), kept, kept.size()});
}

void HttpConnection::finishAnswer(bool started) {
  if (ended_) return;
  if (flow_->done()) return end();  // the reader went: nothing more to say
  if (!started) {
    const Route missing = notFound();
    return answer(missing.status, missing.contentType, missing.body, extra_);
  }
  if (chunked_) push({Piece::Kind::lastChunk});
  push({Piece::Kind::end});
}

void HttpConnection::push(Piece piece) {
  out_.push_back(std::move(piece));
  writeNext();
}

void HttpConnection::writeNext() {
  if (writing_ || ended_ || out_.empty()) return;
  if (out_.front().kind == Piece::Kind::end) {
    out_.clear();
    return linger();
  }
  writing_ = true;
  auto sent = [self = shared_from_this()](beast::error_code ec, std::size_t) {
    self->writing_ = false;
    if (self->ended_) return;
    if (ec) return self->end();
    const std::size_t counted = self->out_.front().counted;
    self->out_.pop_front();
    if (counted != 0) self->flow_->sent(counted);
    self->writeNext();
  };
  const Piece& piece = out_.front();
  const auto bytes = asio::buffer(piece.bytes.data(), piece.bytes.size());
  switch (piece.kind) {
    case Piece::Kind::raw:
      return asio::async_write(socket_, bytes, std::move(sent));
    case Piece::Kind::chunk:
      return asio::async_write(socket_, http::make_chunk(bytes), std::move(sent));
    case Piece::Kind::lastChunk:
      return asio::async_write(socket_, http::make_chunk_last(), std::move(sent));
    case Piece::Kind::end:
      return;
  }
}

// The answer is out: the connection ends once the client goes, counting as waiting till then.
void HttpConnection::linger() {
  lingering_ = true;
  beast::error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_send, ignored);
  wait(server_.limits.idle);
  if (!watching_) watchReader();
}

void HttpConnection::upgrade(http::request<http::string_body> message, SocketHandlers handlers,
                             Headers extra) {
  // A WebSocket now: it leaves the count of connections and ends when either side closes it.
  auto self = shared_from_this();
  ended_ = true;
  timer_.cancel();
  server_.connections.erase(self);
  auto session = std::make_shared<SocketSession>(server_, std::move(socket_), std::move(handlers));
  server_.sockets.insert(session);
  session->accept(std::move(message), std::move(extra));
}

void SocketHandle::send(std::string text) {
  link_->post([session = session_, text = std::move(text)]() mutable {
    if (auto live = session.lock()) live->queue(std::move(text));
  });
}

void SocketHandle::close() {
  open_ = false;
  link_->post([session = session_] {
    if (auto live = session.lock()) live->startClose();
  });
}

void SocketSession::accept(http::request<http::string_body> request, Headers extra) {
  handle_ = std::make_shared<SocketHandle>(server_.link, weak_from_this());
  ws_.set_option(
      websocket::stream_base::timeout{kCloseLimit, websocket::stream_base::none(), false});
  ws_.set_option(websocket::stream_base::decorator([extra](websocket::response_type& response) {
    for (const auto& [name, value] : extra) response.set(toBeast(name), toBeast(value));
  }));
  ws_.read_message_max(kMessageLimit);
  request_ = std::move(request);
  ws_.async_accept(request_, [self = shared_from_this()](beast::error_code ec) {
    self->request_ = {};
    if (self->ended_) return;
    if (ec) return self->end();
    self->accepted_ = true;
    self->handle_->setOpen(!self->closing_);
    self->read();
    self->writeNext();
  });
}

void SocketSession::read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (self->ended_) return;
    if (ec) return self->end();
    if (self->ws_.got_text() && self->handlers_.onText) {
      self->handlers_.onText(self->handle_, beast::buffers_to_string(self->buffer_.data()));
    }
    self->buffer_.consume(self->buffer_.size());
    self->read();
  });
}

void SocketSession::queue(std::string text) {
  if (ended_ || closing_) return;
  out_.push_back(std::move(text));
  writeNext();
}

void SocketSession::startClose() {
  if (ended_ || closing_) return;
  closing_ = true;
  handle_->setOpen(false);
  writeNext();  // before the handshake's end, that end sees closing_
}

// One write at a time, the close frame after every message queued before it.
void SocketSession::writeNext() {
  if (!accepted_ || writing_ || ended_) return;
  if (out_.empty()) {
    if (!closing_) return;
    writing_ = true;
    ws_.async_close(websocket::close_code::going_away,
                    [self = shared_from_this()](beast::error_code) { self->end(); });
    return;
  }
  writing_ = true;
  ws_.text(true);
  ws_.async_write(asio::buffer(out_.front()),
                  [self = shared_from_this()](beast::error_code ec, std::size_t) {
                    self->writing_ = false;
                    if (self->ended_) return;
                    if (ec) return self->end();
                    self->out_.pop_front();
                    self->writeNext();
                  });
}

void SocketSession::end() {
  if (ended_) return;
  ended_ = true;
  handle_->setOpen(false);
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).close(ignored);
  auto self = shared_from_this();
  server_.sockets.erase(self);
  if (accepted_ && handlers_.onClosed) handlers_.onClosed(handle_);
}

void ServerState::accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (stopped) return;
    if (ec) {
      retry.expires_after(kAcceptRetry);
      retry.async_wait([this](beast::error_code waited) {
        if (!waited && !stopped) accept();
      });
      return;
    }
    admit(std::move(socket));
    accept();
  });
}

// One more connection: past the cap, the one that has waited longest goes, or this one when
// every one is busy answering.
void ServerState::admit(tcp::socket socket) {
  if (connections.size() >= limits.maxConnections) {
    std::shared_ptr<HttpConnection> oldest;
    for (const auto& connection : connections) {
      if (connection->state() == HttpConnection::State::waiting &&
          (!oldest || connection->waitingSince() < oldest->waitingSince())) {
        oldest = connection;
      }
    }
    if (!oldest) {
      beast::error_code ignored;
      socket.close(ignored);
      return;
    }
    oldest->end();
  }
  auto connection = std::make_shared<HttpConnection>(*this, std::move(socket));
  connections.insert(connection);
  connection->start();
}

void ServerState::stopAll() {
  stopped = true;
  beast::error_code ignored;
  acceptor.close(ignored);
  retry.cancel();
  for (const auto& connection : std::vector(connections.begin(), connections.end())) {
    connection->end();
  }
  for (const auto& session : std::vector(sockets.begin(), sockets.end())) session->end();
}

}  // namespace

struct Server::Impl : ServerState {
  using ServerState::ServerState;
};

Server::Server(int port, ServerLimits limits) : impl_(std::make_unique<Impl>(limits)) {
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
  beast::error_code ec;
  auto& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
#ifdef _WIN32
  // No other program may bind the same port beside it.
  if (!ec) {
    acceptor.set_option(asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>(true),
                        ec);
  }
#else
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
#endif
  if (!ec) acceptor.bind(endpoint, ec);
  // A page that asks for many files at once fills a short backlog.
  if (!ec) acceptor.listen(1024, ec);
  if (ec) {
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                             ec.message());
  }
  impl_->port = acceptor.local_endpoint().port();
  impl_->workers.emplace(limits.workers);
  impl_->thread = std::thread([impl = impl_.get()] {
    while (true) {
      try {
        impl->ioc.run();
        return;
      } catch (const std::exception&) {
        // A handler's failure ends only its own work.
      }
    }
  });
}

Server::~Server() {
  std::promise<void> stopped;
  asio::post(impl_->ioc, [&] {
    impl_->stopAll();
    stopped.set_value();
  });
  stopped.get_future().wait();
  impl_->workers.reset();  // joined; their last steps find their connections ended
  {
    std::lock_guard lock(impl_->link->mu);
    impl_->link->ioc = nullptr;  // WebSocket handles kept past the server post nowhere
  }
  impl_->work.reset();
  impl_->ioc.stop();
  impl_->thread.join();
}

void Server::serve(Router router) {
  asio::post(impl_->ioc, [impl = impl_.get(), router = std::move(router)]() mutable {
    if (impl->stopped) return;
    impl->router = std::move(router);
    impl->accept();
  });
}

int Server::port() const { return impl_->port; }

}  // namespace pelaso::platform::loopback
