#include "platform/glib/media_endpoint.h"

#include <libsoup/soup.h>
#include <sys/random.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/bounded_pool.h"
#include "platform/glib/connection_guard.h"
#include "platform/media_answer.h"

namespace pelaso::platform::glib {
namespace {

// Bytes handed to the endpoint's thread but not yet sent; a worker waits above this, so a slow
// reader never makes the host hold a whole file.
constexpr std::size_t kMaxQueued = 1 << 20;
constexpr const char* kNotFound = "404 page not found";

std::string randomHex(std::size_t bytes) {
  std::array<unsigned char, 32> raw{};
  if (bytes > raw.size() || ::getrandom(raw.data(), bytes, 0) != static_cast<ssize_t>(bytes)) {
    throw std::runtime_error("no random source");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes; ++i) {
    out += kHex[raw[i] >> 4];
    out += kHex[raw[i] & 15];
  }
  return out;
}

// No early exit: the time taken does not tell how much of the secret matched.
bool sameSecret(std::string_view given, std::string_view secret) {
  if (given.size() != secret.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < given.size(); ++i) {
    diff |= static_cast<unsigned char>(given[i] ^ secret[i]);
  }
  return diff == 0;
}

// Runs fn on the endpoint's thread; dropped unrun (and freed) if the context goes first.
void post(GMainContext* context, std::function<void()> fn) {
  g_main_context_invoke_full(
      context, G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(fn)),
      +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

template <class T>
struct GRef {
  explicit GRef(T* object) : object(static_cast<T*>(g_object_ref(object))) {}
  ~GRef() { g_object_unref(object); }
  GRef(const GRef&) = delete;
  GRef& operator=(const GRef&) = delete;
  T* object;
};

struct BytesRef {
  explicit BytesRef(std::string_view data) : bytes(g_bytes_new(data.data(), data.size())) {}
  ~BytesRef() { g_bytes_unref(bytes); }
  BytesRef(const BytesRef&) = delete;
  BytesRef& operator=(const BytesRef&) = delete;
  GBytes* bytes;
};

// What a worker and the endpoint's thread share about one answer.
struct Flow {
  Flow() = default;
  ~Flow() {
    if (watch != nullptr) g_source_unref(watch);
  }
  Flow(const Flow&) = delete;
  Flow& operator=(const Flow&) = delete;

  std::mutex mu;
  std::condition_variable cv;
  std::size_t queued = 0;
  bool finished = false;     // the message is done with, or the endpoint stops
  bool left = false;         // the player closed its connection
  GSource* watch = nullptr;  // on the player's connection; the endpoint's thread only

  // For the worker: nothing more is wanted.
  bool done() {
    std::lock_guard lock(mu);
    return finished || left;
  }
  // For the endpoint's thread: the message may no longer be touched.
  bool over() {
    std::lock_guard lock(mu);
    return finished;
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

// libsoup notices a player that hung up only when it next writes to it; while the service sends
// nothing, this watch on the connection tells the worker at once.
gboolean onPlayerSocket(GSocket* socket, GIOCondition, gpointer data) {
  char byte = 0;
  const ssize_t n = ::recv(g_socket_get_fd(socket), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return G_SOURCE_CONTINUE;
  if (n <= 0) (*static_cast<std::shared_ptr<Flow>*>(data))->leave();
  return G_SOURCE_REMOVE;  // hung up, or it sent more: nothing further to learn here
}

// 127.0.0.1 on a free port with a backlog for a page that asks for many files at once (GLib's
// default of 10 drops connections then, and the kernel retries them only seconds later).
GSocket* listeningSocket(GError** error) {
  GSocket* socket =
      g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, error);
  if (socket == nullptr) return nullptr;
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  g_socket_set_listen_backlog(socket, 1024);
  const bool ok = g_socket_bind(socket, address, FALSE, error) && g_socket_listen(socket, error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!ok) {
    g_object_unref(socket);
    return nullptr;
  }
  return socket;
}

void deleteFlow(gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Flow>*>(data); }

// The endpoint's context and the answers in flight, shared with the writers.
struct Registry {
  Registry() : context(g_main_context_new()) {}
  ~Registry() { g_main_context_unref(context); }
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  void track(const std::shared_ptr<Flow>& flow) {
    std::lock_guard lock(mu);
    if (stopped) flow->finish();
    flows.insert(flow);
  }
  void forget(const std::shared_ptr<Flow>& flow) {
    std::lock_guard lock(mu);
    flows.erase(flow);
  }
  // Wakes every worker waiting to write, now and from now on.
  void stop() {
    std::lock_guard lock(mu);
    stopped = true;
    for (const auto& flow : flows) flow->finish();
  }

  GMainContext* const context;
  std::mutex mu;
  std::set<std::shared_ptr<Flow>> flows;
  bool stopped = false;
};

}  // namespace

struct MediaEndpoint::Impl {
  Impl(FallbackHandler h, PoolLimits limits)
      : handler(std::move(h)), secret(randomHex(24)), workers(limits) {}

  void run(std::promise<void>& ready);
  void serve(SoupServerMessage* message);

  const FallbackHandler handler;
  const std::string secret;
  Registry registry;  // outlives the workers: they post to its context until they end
  GMainLoop* loop = nullptr;
  int port = 0;
  std::string host;  // "127.0.0.1:<port>", the only Host header served
  std::string base;
  std::thread thread;
  BoundedPool workers;  // last: joined first, while everything above still exists
};

namespace {

// A fallback answer streamed into a paused server message from a worker thread.
class EndpointWriter final : public ResponseWriter {
 public:
  EndpointWriter(Registry& endpoint, SoupServerMessage* message)
      : endpoint_(endpoint),
        message_(std::make_shared<GRef<SoupServerMessage>>(message)),
        flow_(std::make_shared<Flow>()) {
    // Both run on the endpoint's thread.
    g_signal_connect_data(message, "wrote-body-data",
                          G_CALLBACK(+[](SoupServerMessage*, guint size, gpointer data) {
                            auto& flow = **static_cast<std::shared_ptr<Flow>*>(data);
                            std::lock_guard lock(flow.mu);
                            flow.queued -= std::min<std::size_t>(flow.queued, size);
                            flow.cv.notify_all();
                          }),
                          new std::shared_ptr<Flow>(flow_), &deleteFlow, GConnectFlags(0));
    g_signal_connect_data(message, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer data) {
                            (*static_cast<std::shared_ptr<Flow>*>(data))->finish();
                          }),
                          new std::shared_ptr<Flow>(flow_), &deleteFlow, GConnectFlags(0));
    endpoint_.track(flow_);
    if (GSocket* socket = soup_server_message_get_socket(message)) {
      flow_->watch =
          g_socket_create_source(socket, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
      g_source_set_callback(
          flow_->watch,
          reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&onPlayerSocket)),
          new std::shared_ptr<Flow>(flow_),
          +[](gpointer data) { delete static_cast<std::shared_ptr<Flow>*>(data); });
      g_source_attach(flow_->watch, endpoint_.context);
    }
  }

  ~EndpointWriter() override {
    endpoint_.forget(flow_);
    post(endpoint_.context, [message = message_, flow = flow_, started = started_] {
      if (flow->watch != nullptr) g_source_destroy(flow->watch);
      if (flow->over()) return;
      SoupServerMessage* msg = message->object;
      if (!started) {
        soup_server_message_set_status(msg, 404, nullptr);
        soup_server_message_set_response(msg, "text/plain; charset=utf-8", SOUP_MEMORY_STATIC,
                                         kNotFound, std::string_view(kNotFound).size());
      } else {
        soup_message_body_complete(soup_server_message_get_response_body(msg));
      }
      soup_server_message_unpause(msg);
    });
  }

  EndpointWriter(const EndpointWriter&) = delete;
  EndpointWriter& operator=(const EndpointWriter&) = delete;

  void start(int status, const Headers& headers) override {
    if (started_) return;
    started_ = true;
    post(endpoint_.context, [message = message_, flow = flow_, status, headers] {
      if (flow->over()) return;
      SoupServerMessage* msg = message->object;
      soup_server_message_set_status(msg, static_cast<guint>(status), nullptr);
      SoupMessageHeaders* out = soup_server_message_get_response_headers(msg);
      bool sized = false;
      for (const auto& [name, value] : headers) {
        if (g_ascii_strcasecmp(name.c_str(), "Content-Length") == 0) {
          soup_message_headers_set_content_length(out, g_ascii_strtoll(value.c_str(), nullptr, 10));
          sized = true;
        } else {
          soup_message_headers_append(out, name.c_str(), value.c_str());
        }
      }
      if (!sized) soup_message_headers_set_encoding(out, SOUP_ENCODING_CHUNKED);
      soup_message_body_set_accumulate(soup_server_message_get_response_body(msg), FALSE);
      soup_server_message_unpause(msg);
    });
  }

  bool write(std::string_view bytes) override {
    if (!started_) return false;
    {
      std::unique_lock lock(flow_->mu);
      flow_->cv.wait(lock,
                     [&] { return flow_->finished || flow_->left || flow_->queued < kMaxQueued; });
      if (flow_->finished || flow_->left) return false;
      flow_->queued += bytes.size();
    }
    post(endpoint_.context,
         [message = message_, flow = flow_, chunk = std::make_shared<BytesRef>(bytes)] {
           if (flow->done()) return;
           SoupServerMessage* msg = message->object;
           soup_message_body_append_bytes(soup_server_message_get_response_body(msg), chunk->bytes);
           soup_server_message_unpause(msg);
         });
    return true;
  }

  bool reading() override { return !flow_->done(); }

 private:
  Registry& endpoint_;
  std::shared_ptr<GRef<SoupServerMessage>> message_;
  std::shared_ptr<Flow> flow_;
  bool started_ = false;
};

}  // namespace

void MediaEndpoint::Impl::serve(SoupServerMessage* message) {
  SoupMessageHeaders* in = soup_server_message_get_request_headers(message);
  const char* hostHeader = soup_message_headers_get_one(in, "Host");
  GUri* uri = soup_server_message_get_uri(message);
  const std::string_view path = g_uri_get_path(uri);
  // "/<secret>/api/...": the secret is a whole first segment.
  const bool admitted = hostHeader != nullptr && host == hostHeader &&
                        path.size() > secret.size() + 1 && path[0] == '/' &&
                        sameSecret(path.substr(1, secret.size()), secret) &&
                        path[secret.size() + 1] == '/';
  if (!admitted) {
    ConnectionGuard::closeAfterAnswer(message);
    soup_server_message_set_status(message, 404, nullptr);
    soup_server_message_set_response(message, "text/plain; charset=utf-8", SOUP_MEMORY_STATIC,
                                     kNotFound, std::string_view(kNotFound).size());
    return;
  }
  WebRequest request;
  request.method = soup_server_message_get_method(message);
  request.target = std::string(path.substr(secret.size() + 1));
  if (const char* query = g_uri_get_query(uri)) request.target += std::string("?") + query;
  soup_message_headers_foreach(
      in,
      [](const char* name, const char* value, gpointer data) {
        static_cast<Headers*>(data)->emplace_back(name, value);
      },
      &request.headers);
  soup_server_message_pause(message);
  auto writer = std::make_shared<EndpointWriter>(registry, message);
  ResponseWriter& out = *writer;
  // Ends on a worker, whose writer then posts its last steps here in order.
  std::function<void()> work = [this, request = std::move(request),
                                writer = std::move(writer)]() mutable {
    if (handler) handler(request, *writer);
    writer.reset();  // ends the body, or answers 404 when nothing was started
  };
  if (!workers.post(work)) answerBusy(out);  // `work` still holds the writer until here
}

void MediaEndpoint::Impl::run(std::promise<void>& ready) {
  g_main_context_push_thread_default(registry.context);
  SoupServer* server = soup_server_new("server-header", nullptr, nullptr);
  GError* error = nullptr;
  GSocket* socket = listeningSocket(&error);
  const bool listening =
      socket != nullptr &&
      soup_server_listen_socket(server, socket, SoupServerListenOptions(0), &error);
  if (socket != nullptr) g_object_unref(socket);
  if (!listening) {
    std::string text = std::string("media endpoint: cannot listen on 127.0.0.1: ") + error->message;
    g_error_free(error);
    g_object_unref(server);
    g_main_context_pop_thread_default(registry.context);
    ready.set_exception(std::make_exception_ptr(std::runtime_error(text)));
    return;
  }
  GSList* uris = soup_server_get_uris(server);
  port = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  host = "127.0.0.1:" + std::to_string(port);
  base = "http://" + host + "/" + secret;
  soup_server_add_handler(
      server, nullptr,
      +[](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer self) {
        static_cast<Impl*>(self)->serve(message);
      },
      this, nullptr);
  auto guard = std::make_unique<ConnectionGuard>(server, registry.context);
  loop = g_main_loop_new(registry.context, FALSE);
  ready.set_value();

  g_main_loop_run(loop);

  registry.stop();
  guard.reset();
  soup_server_disconnect(server);
  g_object_unref(server);
  g_main_loop_unref(loop);
  g_main_context_pop_thread_default(registry.context);
}

MediaEndpoint::MediaEndpoint(FallbackHandler handler, PoolLimits limits)
    : impl_(std::make_unique<Impl>(std::move(handler), limits)) {
  std::promise<void> ready;
  auto started = ready.get_future();
  impl_->thread = std::thread([this, &ready] { impl_->run(ready); });
  try {
    started.get();
  } catch (...) {
    impl_->thread.join();
    throw;
  }
}

MediaEndpoint::~MediaEndpoint() {
  post(impl_->registry.context, [loop = impl_->loop] { g_main_loop_quit(loop); });
  impl_->thread.join();
}

const std::string& MediaEndpoint::base() const { return impl_->base; }

int MediaEndpoint::port() const { return impl_->port; }

}  // namespace pelaso::platform::glib
