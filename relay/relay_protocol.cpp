// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include "relay/relay_protocol.h"

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "net/backoff.h"
#include "net/feed_address.h"
#include "relay/dial_guard.h"
#include "relay/offload.h"
#include "relay/tcp_connect.h"
#include "service/error.h"

// GCC 12 takes the allocation and the release of a coroutine frame (Asio's operator new and
// delete of awaitable_frame_base) for a mismatched pair once it inlines the frame's destruction
// far enough: a false positive of that compiler, not a fault here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace pelaso::relay {

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// base with its leading "http" turned into "ws" (https gives wss), the path and the query.
std::string wsAddress(const std::string& base, const std::string& path,
                      const service::Query& query) {
  std::string address = base;
  if (address.starts_with("http")) address.replace(0, 4, "ws");
  return address + path + "?" + service::encodeQuery(query);
}

// The ids of GET /api/orgs; throws for an answer of another shape. Blocks: run it offloaded.
std::vector<std::string> listOrgIds(service::Client& api) {
  api.requireSession();  // signed out or ended elsewhere: the supervisor stops
  const auto data = api.call("GET", "/api/orgs", {});
  std::vector<std::string> ids;
  if (!data) return ids;
  const auto list = nlohmann::json::parse(*data, nullptr, false);
  if (list.is_null()) return ids;
  if (!list.is_array()) throw Error("invalid organisation list");
  for (const auto& org : list) {
    if (!org.is_object()) throw Error("invalid organisation list");
    const auto id = org.find("id");
    if (id == org.end() || id->is_null()) {
      ids.emplace_back();
    } else if (id->is_string()) {
      ids.push_back(id->get<std::string>());
    } else {
      throw Error("invalid organisation list");
    }
  }
  return ids;
}

// One organisation's loop as the supervisor holds it: its own stop source, stopped with the
// supervisor's and when the entry goes away.
class OrgLoop {
 public:
  explicit OrgLoop(const std::stop_token& supervisor) : link_(supervisor, RequestStop{source_}) {}
  ~OrgLoop() { source_.request_stop(); }
  OrgLoop(const OrgLoop&) = delete;
  OrgLoop& operator=(const OrgLoop&) = delete;

  std::stop_token token() const { return source_.get_token(); }

 private:
  struct RequestStop {
    std::stop_source source;
    void operator()() { source.request_stop(); }
  };
  std::stop_source source_;  // declared before the link, which copies it
  std::stop_callback<RequestStop> link_;
};

// Runs on whichever thread requests the stop.
struct CloseControl {
  std::shared_ptr<WsConnection> control;
  void operator()() const { control->closeNow(); }
};

}  // namespace

asio::awaitable<std::shared_ptr<WsConnection>> dialWS(
    RelayContext& ctx, const std::string& org, const std::string& path, const service::Query& query,
    std::size_t readLimit, std::chrono::milliseconds idleTimeout, std::stop_token stop) {
  for (int attempt = 1;; ++attempt) {
    const auto session = ctx.api.tokens();
    if (session.base.empty() || session.access.empty()) throw SessionEnded();
    WsRequest request;
    request.url = net::parseFeedUrl(wsAddress(session.base, path, query));
    request.proxy = net::proxyFor(request.url, ctx.environment);
    request.headers = {{"Authorization", "Bearer " + session.access},
                       {"X-Client-Type", "mobile"},
                       {"X-Organization", org}};
    request.timeout = ctx.handshakeTimeout;
    request.readLimit = readLimit;
    request.idleTimeout = idleTimeout;
    request.tls = ctx.tls;
    const WsDialed dialed = co_await openWs(request, ctx.serviceLookup, stop);
    if (dialed.connection) co_return dialed.connection;
    if (dialed.refusedStatus != 401) throw Error(dialed.error);
    if (attempt == 2) throw SessionEnded();
    // Refreshes once for every caller refused with this token; a failure ends the dial.
    co_await offload(ctx.blocking, [&api = ctx.api, &access = session.access] {
      api.refreshFrom(access);
      return true;
    });
  }
}

asio::awaitable<OnceResult> relayOnce(RelayContext& ctx, const std::string& org, std::uint64_t run,
                                      std::stop_token stop) {
  OnceResult result;
  const std::string id = ctx.relayID();
  // Built before the co_await: GCC 12 mishandles initializer lists inside one.
  const service::Query query{{"label", {ctx.relayLabel()}}, {"relay_id", {id}}};
  const std::string path = kControlPath;
  std::shared_ptr<WsConnection> control;
  try {
    control =
        co_await dialWS(ctx, org, path, query, kControlMessageLimit, ctx.controlIdleTimeout, stop);
  } catch (const SessionEnded& e) {
    result.sessionEnded = true;
    result.error = e.what();
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  if (!control) co_return result;

  result.connected = true;
  // A connection that opened just as the loop was stopped is not reported.
  if (!stop.stop_requested()) ctx.setOnline(org, run, true);
  std::stop_callback onStop(stop, CloseControl{control});
  for (;;) {
    std::string text;
    try {
      text = co_await control->read();
    } catch (const std::exception& e) {
      result.error = e.what();
      break;
    }
    const auto message = decodeRelayMsg(text);
    if (!message || message->op != "dial") continue;
    // Its own strand, so that a slow connect never holds up the next message.
    asio::co_spawn(ctx.network.nextStrand(), relayStream(ctx, control, org, id, *message, stop),
                   asio::detached);
  }
  control->closeNow();
  co_return result;
}

asio::awaitable<void> relayLoop(RelayContext& ctx, std::string org, std::stop_token stop) {
  Counted counted(ctx.counters.loops);
  const std::uint64_t run = ++ctx.lastRun;
  net::Backoff backoff;
  while (!stop.stop_requested()) {
    const OnceResult once = co_await relayOnce(ctx, org, run, stop);
    if (stop.stop_requested()) break;
    ctx.setOnline(org, run, false);
    if (once.sessionEnded) break;
    if (!co_await ctx.clock.wait(backoff.next(once.connected), stop)) break;
  }
  ctx.setOnline(org, run, false);
}

namespace {

// A "dial" that passed the allow-list and holds its place: TCP connect to a vetted address, the
// stream connection, then bytes both ways.
asio::awaitable<void> serveDial(RelayContext& ctx, std::shared_ptr<WsConnection> control,
                                std::string org, std::string relayId, RelayMsg dial,
                                std::stop_token stop) {
  const HostPort target = *splitHostPort(dial.addr);

  std::optional<tcp::socket> tcp;
  std::string error;
  {
    auto guard = std::make_shared<DialGuard>(co_await asio::this_coro::executor);
    DialWatch watch(guard, ctx.connectTimeout, stop);
    const Reach reach{.publicOnly = true, .permitLoopback = ctx.permitLoopback};
    try {
      tcp.emplace(co_await connectTcp(*guard, ctx.targetLookup, target.host, target.port, reach));
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  if (!tcp) {
    control->send(failMessage(dial.stream, error));
    co_return;
  }
  setKeepAlive(*tcp, kTcpKeepAlive);

  const service::Query query{{"relay_id", {relayId}}, {"stream", {dial.stream}}};
  const std::string path = kStreamPath;
  std::shared_ptr<WsConnection> stream;
  try {
    stream = co_await dialWS(ctx, org, path, query, 0, std::chrono::milliseconds::zero(), stop);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!stream) {
    control->send(failMessage(dial.stream, error));
    co_return;  // the TCP connection closes with `tcp`
  }
  co_await stream->carry(std::move(*tcp), stop);
}

}  // namespace

asio::awaitable<void> relayStream(RelayContext& ctx, std::shared_ptr<WsConnection> control,
                                  std::string org, std::string relayId, RelayMsg dial,
                                  std::stop_token stop) {
  Counted counted(ctx.counters.streams);
  const bool allowed = relayAllowed(dial.addr, ctx.domains);
  const StreamSlots::Slot slot = allowed ? ctx.slots.take(org) : StreamSlots::Slot();
  if (!slot) {
    control->send(failMessage(dial.stream,
                              allowed ? "too many streams: " + std::to_string(ctx.slots.limit()) +
                                            " already open for this organisation"
                                      : "address not allowed"));
    co_return;
  }
  co_await serveDial(ctx, std::move(control), std::move(org), std::move(relayId), std::move(dial),
                     stop);
}

asio::awaitable<void> relayOrgs(RelayContext& ctx, std::stop_token stop) {
  // Touched only by this coroutine.
  std::map<std::string, std::unique_ptr<OrgLoop>> loops;
  for (;;) {
    std::optional<std::vector<std::string>> listed;
    bool sessionEnded = false;
    try {
      listed = co_await offload(ctx.blocking, [&api = ctx.api] { return listOrgIds(api); });
    } catch (const SessionEnded&) {
      sessionEnded = true;
    } catch (const std::exception&) {
      // Network or service trouble: the running loops go on; try again sooner.
    }
    // Ending drops `loops`, which cancels every organisation's loop.
    if (sessionEnded || stop.stop_requested()) co_return;
    if (listed) {
      for (const auto& id : *listed) {
        if (loops.contains(id)) continue;
        auto loop = std::make_unique<OrgLoop>(stop);
        asio::co_spawn(ctx.network.nextStrand(), relayLoop(ctx, id, loop->token()), asio::detached);
        loops.emplace(id, std::move(loop));
      }
      std::erase_if(loops, [&listed](const auto& entry) {
        return std::find(listed->begin(), listed->end(), entry.first) == listed->end();
      });
    }
    if (!co_await ctx.clock.wait(listed ? kListInterval : kListRetry, stop)) co_return;
  }
}

}  // namespace pelaso::relay
