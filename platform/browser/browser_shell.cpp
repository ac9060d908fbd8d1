#include "platform/browser/browser_shell.h"

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/browser/access_guard.h"
#include "platform/browser/main_loop.h"
#include "platform/content_policy.h"
#include "platform/embedded_assets.h"
#include "platform/loopback/loopback_server.h"
#include "platform/loopback/run_secret.h"

namespace pelaso::platform {
namespace {

using browser::AccessGuard;
using browser::MainLoop;
using loopback::Request;
using loopback::Route;
using loopback::WebSocket;

constexpr std::string_view kBridgePath = "/__bridge";
constexpr std::size_t kMaxPending = 10000;
// A page's requests may stream a whole video: more in flight than the media endpoint's.
constexpr std::size_t kMaxQueued = 4 << 20;

// The page's bridge sockets and the events waiting for one; the loop's thread only. Shared with
// the work queued for that thread, which may outlive a run.
struct Bridge {
  std::set<std::shared_ptr<WebSocket>> ready;
  std::deque<std::string> pending;
  std::function<void(PageCall)> onCall;

  // Every page that said it is ready gets the event; until one has, events wait.
  void deliver(std::string frame) {
    if (ready.empty()) {
      pending.push_back(std::move(frame));
      if (pending.size() > kMaxPending) pending.pop_front();  // nobody is watching
      return;
    }
    for (const auto& socket : ready) socket->send(frame);
  }
};

std::string replyFrame(const std::string& id, const CallResult& result) {
  return "{\"id\":" + id + ",\"ok\":" + (result.ok ? "true" : "false") +
         (result.ok ? ",\"value\":" + result.value
                    : ",\"error\":" +
                          nlohmann::json(result.value)
                              .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) +
         "}";
}

class BrowserShell final : public Shell, public ShellContext {
 public:
  BrowserShell(int port, std::function<void(const std::string&)> announce)
      : port_(port), announce_(std::move(announce)) {}

  std::optional<std::string> run(const ShellOptions& options) override;

  void show() override {}
  void unminimise() override {}
  void quit() override { loop_->quit(); }
  void setTitle(std::string) override {}
  // No window to drop files on: tests hand the page local paths themselves.
  bool pageNamesFiles() const override { return true; }
  void emit(std::string name, std::optional<std::string> payloadJson) override {
    std::string frame = "{\"event\":" + nlohmann::json(name).dump() +
                        (payloadJson ? ",\"payload\":" + *payloadJson : std::string()) + "}";
    loop_->post([bridge = bridge_, frame = std::move(frame)]() mutable {
      bridge->deliver(std::move(frame));
    });
  }

 private:
  // On the server's thread: what the guard lets in, and how it is served.
  Route route(const Request& request) const;
  loopback::SocketHandlers socketHandlers() const;
  static void onMessage(const std::shared_ptr<Bridge>& bridge,
                        const std::shared_ptr<MainLoop>& loop,
                        const std::shared_ptr<WebSocket>& socket, std::string message);

  const int port_;
  std::function<void(const std::string&)> announce_;
  const std::shared_ptr<MainLoop> loop_ = std::make_shared<MainLoop>();
  const std::shared_ptr<Bridge> bridge_ = std::make_shared<Bridge>();
  // Set before the server serves, read on its thread.
  FallbackHandler fallback_;
  std::unique_ptr<AccessGuard> guard_;
  std::string contentPolicy_;  // of the embedded files
};

Route BrowserShell::route(const Request& request) const {
  // Requests to other origins never carry the page's address, and with it the secret.
  const Headers sameOrigin = {{"Referrer-Policy", "same-origin"}};
  const std::string_view path = request.path();
  const std::string_view query = request.query();
  const auto allows = [&](AccessGuard::Target target) {
    return guard_->allows(target, request.header("Host"), request.header("Origin"),
                          request.header("Referer"), query);
  };
  const Route forbidden = Route::answer(403, "text/plain", "forbidden", sameOrigin);
  if (path == kBridgePath) {
    if (!allows(AccessGuard::Target::bridge)) return forbidden;
    return Route::socket(socketHandlers(), sameOrigin);
  }
  const bool readOnly = request.method == "GET" || request.method == "HEAD";
  const EmbeddedFile* file = readOnly ? findEmbedded(path) : nullptr;
  const auto target = file == nullptr                        ? AccessGuard::Target::service
                      : path == "/" || path == "/index.html" ? AccessGuard::Target::page
                                                             : AccessGuard::Target::file;
  if (!allows(target)) return forbidden;
  if (file != nullptr) {
    Headers headers = sameOrigin;
    headers.emplace_back(kContentPolicyHeader, contentPolicy_);
    headers.emplace_back("X-Content-Type-Options", "nosniff");
    return Route::answer(200, file->mime, file->bytes, std::move(headers));
  }
  WebRequest forwarded;
  forwarded.method = request.method;
  forwarded.target = std::string(path);
  if (std::string rest = browser::withoutSecret(query); !rest.empty()) {
    forwarded.target += "?" + rest;
  }
  for (const auto& [name, value] : request.headers) {
    // The browser's cookies (of any server on 127.0.0.1) and the page's address (the secret)
    // stay here.
    if (loopback::sameName(name, "Cookie") || loopback::sameName(name, "Referer")) continue;
    forwarded.headers.emplace_back(name, value);
  }
  return Route::stream(
      [fallback = fallback_, forwarded = std::move(forwarded)](ResponseWriter& out) {
        if (fallback) fallback(forwarded, out);
      },
      sameOrigin);
}

// Messages go to the loop's thread, where the bridge lives.
loopback::SocketHandlers BrowserShell::socketHandlers() const {
  return {
      .onText =
          [bridge = bridge_, loop = loop_](const std::shared_ptr<WebSocket>& socket,
                                           std::string text) {
            loop->post([bridge, loop, socket, text = std::move(text)]() mutable {
              onMessage(bridge, loop, socket, std::move(text));
            });
          },
      .onClosed =
          [bridge = bridge_, loop = loop_](const std::shared_ptr<WebSocket>& socket) {
            loop->post([bridge, socket] { bridge->ready.erase(socket); });
          },
  };
}

void BrowserShell::onMessage(const std::shared_ptr<Bridge>& bridge,
                             const std::shared_ptr<MainLoop>& loop,
                             const std::shared_ptr<WebSocket>& socket, std::string message) {
  auto parsed = nlohmann::json::parse(message, nullptr, false);
  if (parsed.is_object() && parsed.value("ready", false) == true) {
    if (!socket->open()) return;
    bridge->ready.insert(socket);
    while (!bridge->pending.empty()) {
      std::string frame = std::move(bridge->pending.front());
      bridge->pending.pop_front();
      bridge->deliver(std::move(frame));
    }
    return;
  }
  if (!parsed.is_object() || !parsed.contains("id")) return;  // nothing to answer to
  // Answered on the loop's thread, in order with the events sent from there.
  auto reply = [loop, socket, id = parsed["id"].dump()](CallResult result) {
    loop->post([socket, frame = replyFrame(id, result)]() mutable {
      if (socket->open()) socket->send(std::move(frame));
    });
  };
  if (bridge->onCall) {
    bridge->onCall(PageCall{std::move(message), std::move(reply)});
  } else {
    reply({false, "host tidak tersedia"});
  }
}

std::optional<std::string> BrowserShell::run(const ShellOptions& options) {
  loopback::ServerLimits limits;
  limits.maxQueued = kMaxQueued;
  std::optional<loopback::Server> server;
  try {
    server.emplace(port_, limits);
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
  const int port = server->port();
  fallback_ = options.fallback;
  bridge_->onCall = options.onCall;
  guard_ = std::make_unique<AccessGuard>(loopback::randomSecret(), port);
  // The page reaches its bridge socket by either name the guard admits.
  const std::string sockets =
      "ws://127.0.0.1:" + std::to_string(port) + " ws://localhost:" + std::to_string(port);
  contentPolicy_ = pageContentPolicy(options.mediaOrigin, sockets);
  server->serve([this](const Request& request) { return route(request); });

  if (announce_) announce_(guard_->entryUrl());
  if (options.onStartup) options.onStartup(*this);
  // No window to paint first: the work that waits for the page starts with the loop.
  if (options.onPageLoaded) options.onPageLoaded();
  loop_->run();
  if (options.onShutdown) options.onShutdown();
  server.reset();  // ends the page's sockets and answers, joins the workers
  bridge_->onCall = nullptr;
  return std::nullopt;
}

}  // namespace

// Nothing is opened until run() is called.
std::unique_ptr<Shell> makeBrowserShell(int port,
                                        std::function<void(const std::string&)> announce) {
  return std::make_unique<BrowserShell>(port, std::move(announce));
}

}  // namespace pelaso::platform
