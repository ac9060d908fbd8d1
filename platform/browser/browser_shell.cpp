#include "platform/browser/browser_shell.h"

#include <glib-unix.h>
#include <libsoup/soup.h>

#include <csignal>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/bounded_pool.h"
#include "platform/browser/access_guard.h"
#include "platform/browser/streamed_response.h"
#include "platform/content_policy.h"
#include "platform/embedded_assets.h"
#include "platform/glib/connection_guard.h"
#include "platform/glib/main_thread.h"
#include "platform/media_answer.h"

namespace pelaso::platform {
namespace {

using browser::AccessGuard;
using glib::runOnMain;

constexpr const char* kBridgePath = "/__bridge";
constexpr std::size_t kMaxPending = 10000;

std::string header(SoupServerMessage* msg, const char* name) {
  const char* v = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), name);
  return v ? v : "";
}

class BrowserShell final : public Shell, public ShellContext {
 public:
  BrowserShell(int port, std::function<void(const std::string&)> announce)
      : port_(port), announce_(std::move(announce)) {}

  std::optional<std::string> run(const ShellOptions& options) override;

  void show() override {}
  void unminimise() override {}
  void quit() override {
    runOnMain([this] {
      g_idle_add_full(
          G_PRIORITY_LOW,
          +[](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
          },
          loop_, nullptr);
    });
  }
  void setTitle(std::string) override {}
  // No window to drop files on: tests hand the page local paths themselves.
  bool pageNamesFiles() const override { return true; }
  void emit(std::string name, std::optional<std::string> payloadJson) override {
    std::string frame = "{\"event\":" + nlohmann::json(name).dump() +
                        (payloadJson ? ",\"payload\":" + *payloadJson : std::string()) + "}";
    runOnMain([this, frame = std::move(frame)]() mutable { deliver(std::move(frame)); });
  }

 private:
  // Every page that said it is ready gets the event; until one has, events wait.
  void deliver(std::string frame) {
    if (ready_.empty()) {
      pending_.push_back(std::move(frame));
      if (pending_.size() > kMaxPending) pending_.pop_front();  // nobody is watching
      return;
    }
    for (auto* conn : ready_) soup_websocket_connection_send_text(conn, frame.c_str());
  }

  // Refuses (403, and the connection ends) what the guard does not let in.
  bool admit(SoupServerMessage* msg, AccessGuard::Target target) {
    GUri* uri = soup_server_message_get_uri(msg);
    const char* query = g_uri_get_query(uri);
    auto* out = soup_server_message_get_response_headers(msg);
    // Requests to other origins never carry the page's address, and with it the secret.
    soup_message_headers_replace(out, "Referrer-Policy", "same-origin");
    if (guard_->allows(target, header(msg, "Host"), header(msg, "Origin"), header(msg, "Referer"),
                       query ? query : "")) {
      return true;
    }
    glib::ConnectionGuard::closeAfterAnswer(msg);
    soup_server_message_set_status(msg, 403, nullptr);
    soup_server_message_set_response(msg, "text/plain", SOUP_MEMORY_STATIC, "forbidden", 9);
    return false;
  }

  void serve(SoupServerMessage* msg, const char* path);
  void onSocket(SoupWebsocketConnection* conn);
  void onMessage(SoupWebsocketConnection* conn, GBytes* bytes);

  int port_;
  std::function<void(const std::string&)> announce_;
  const ShellOptions* options_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::unique_ptr<AccessGuard> guard_;
  std::string contentPolicy_;  // of the embedded files
  std::set<SoupWebsocketConnection*> ready_;
  std::deque<std::string> pending_;
  BoundedPool workers_;
};

void BrowserShell::serve(SoupServerMessage* msg, const char* path) {
  const char* method = soup_server_message_get_method(msg);
  const bool readOnly = g_str_equal(method, "GET") || g_str_equal(method, "HEAD");
  const EmbeddedFile* file = readOnly ? findEmbedded(path) : nullptr;
  const std::string_view name = path;
  const auto target = file == nullptr                        ? AccessGuard::Target::service
                      : name == "/" || name == "/index.html" ? AccessGuard::Target::page
                                                             : AccessGuard::Target::file;
  if (!admit(msg, target)) return;
  if (file != nullptr) {
    soup_server_message_set_status(msg, 200, nullptr);
    soup_server_message_set_response(msg, std::string(file->mime).c_str(), SOUP_MEMORY_STATIC,
                                     file->bytes.data(), file->bytes.size());
    auto* out = soup_server_message_get_response_headers(msg);
    soup_message_headers_append(out, kContentPolicyHeader, contentPolicy_.c_str());
    soup_message_headers_append(out, "X-Content-Type-Options", "nosniff");
    return;
  }
  WebRequest request;
  request.method = method;
  GUri* uri = soup_server_message_get_uri(msg);
  request.target = g_uri_get_path(uri);
  if (const char* q = g_uri_get_query(uri)) {
    if (std::string rest = browser::withoutSecret(q); !rest.empty()) request.target += "?" + rest;
  }
  soup_message_headers_foreach(
      soup_server_message_get_request_headers(msg),
      [](const char* name, const char* value, gpointer data) {
        // The browser's cookies (of any server on 127.0.0.1) and the page's address (the secret)
        // stay here.
        if (g_ascii_strcasecmp(name, "Cookie") == 0 || g_ascii_strcasecmp(name, "Referer") == 0) {
          return;
        }
        static_cast<Headers*>(data)->emplace_back(name, value);
      },
      &request.headers);
  soup_server_message_pause(msg);
  std::shared_ptr<ResponseWriter> writer = browser::makeStreamedResponse(msg);
  ResponseWriter& out = *writer;
  std::function<void()> work = [this, request = std::move(request),
                                writer = std::move(writer)]() mutable {
    if (options_->fallback) options_->fallback(request, *writer);
    writer.reset();
  };
  if (!workers_.post(work)) answerBusy(out);  // `work` still holds the writer until here
}

void BrowserShell::onSocket(SoupWebsocketConnection* conn) {
  soup_websocket_connection_set_max_incoming_payload_size(conn, 0);  // pasted files are large
  g_object_ref(conn);
  g_signal_connect(
      conn, "message",
      G_CALLBACK(+[](SoupWebsocketConnection* c, gint type, GBytes* bytes, gpointer self) {
        if (type == SOUP_WEBSOCKET_DATA_TEXT) {
          static_cast<BrowserShell*>(self)->onMessage(c, bytes);
        }
      }),
      this);
  g_signal_connect(conn, "closed", G_CALLBACK(+[](SoupWebsocketConnection* c, gpointer self) {
                     static_cast<BrowserShell*>(self)->ready_.erase(c);
                     g_object_unref(c);
                   }),
                   this);
}

void BrowserShell::onMessage(SoupWebsocketConnection* conn, GBytes* bytes) {
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string message(data ? data : "", size);
  auto parsed = nlohmann::json::parse(message, nullptr, false);
  if (parsed.is_object() && parsed.value("ready", false) == true) {
    ready_.insert(conn);
    while (!pending_.empty()) {
      deliver(std::move(pending_.front()));
      pending_.pop_front();
    }
    return;
  }
  if (!parsed.is_object() || !parsed.contains("id")) return;  // nothing to answer to
  std::string id = parsed["id"].dump();
  g_object_ref(conn);
  auto reply = [conn, id](CallResult result) {
    std::string frame =
        "{\"id\":" + id + ",\"ok\":" + (result.ok ? "true" : "false") +
        (result.ok ? ",\"value\":" + result.value
                   : ",\"error\":" +
                         nlohmann::json(result.value)
                             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) +
        "}";
    runOnMain([conn, frame = std::move(frame)] {
      if (soup_websocket_connection_get_state(conn) == SOUP_WEBSOCKET_STATE_OPEN) {
        soup_websocket_connection_send_text(conn, frame.c_str());
      }
      g_object_unref(conn);
    });
  };
  if (options_->onCall) {
    options_->onCall(PageCall{std::move(message), std::move(reply)});
  } else {
    reply({false, "host tidak tersedia"});
  }
}

std::optional<std::string> BrowserShell::run(const ShellOptions& options) {
  options_ = &options;
  SoupServer* server = soup_server_new("server-header", "pelaso-chat", nullptr);
  GError* error = nullptr;
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, static_cast<guint16>(port_));
  const bool listening = soup_server_listen(server, address, SoupServerListenOptions(0), &error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!listening) {
    std::string text =
        std::string("cannot listen on 127.0.0.1:") + std::to_string(port_) + ": " + error->message;
    g_error_free(error);
    g_object_unref(server);
    return text;
  }
  GSList* uris = soup_server_get_uris(server);
  const int port = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  guard_ = std::make_unique<AccessGuard>(browser::randomSecret(), port);
  // The page reaches its bridge socket by either name the guard admits.
  const std::string sockets =
      "ws://127.0.0.1:" + std::to_string(port) + " ws://localhost:" + std::to_string(port);
  contentPolicy_ = pageContentPolicy(options.mediaOrigin, sockets);

  soup_server_add_handler(
      server, nullptr,
      +[](SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
        static_cast<BrowserShell*>(self)->serve(msg, path);
      },
      this, nullptr);
  // Checked first; a refusal keeps the socket handler from accepting the handshake.
  soup_server_add_handler(
      server, kBridgePath,
      +[](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer self) {
        static_cast<BrowserShell*>(self)->admit(msg, AccessGuard::Target::bridge);
      },
      this, nullptr);
  soup_server_add_websocket_handler(
      server, kBridgePath, nullptr, nullptr,
      +[](SoupServer*, SoupServerMessage*, const char*, SoupWebsocketConnection* conn,
          gpointer self) { static_cast<BrowserShell*>(self)->onSocket(conn); },
      this, nullptr);

  auto connections = std::make_unique<glib::ConnectionGuard>(server, g_main_context_default());
  loop_ = g_main_loop_new(nullptr, FALSE);
  std::vector<guint> signals;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    signals.push_back(g_unix_signal_add(
        sig,
        +[](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_CONTINUE;
        },
        loop_));
  }
  if (announce_) announce_(guard_->entryUrl());
  if (options.onStartup) options.onStartup(*this);
  // No window to paint first: the work that waits for the page starts with the loop.
  if (options.onPageLoaded) options.onPageLoaded();
  g_main_loop_run(loop_);
  if (options.onShutdown) options.onShutdown();
  for (guint s : signals) g_source_remove(s);

  connections.reset();
  soup_server_disconnect(server);
  g_object_unref(server);
  g_main_loop_unref(loop_);
  loop_ = nullptr;
  return std::nullopt;
}

}  // namespace

std::unique_ptr<Shell> makeBrowserShell(int port,
                                        std::function<void(const std::string&)> announce) {
  return std::make_unique<BrowserShell>(port, std::move(announce));
}

}  // namespace pelaso::platform
