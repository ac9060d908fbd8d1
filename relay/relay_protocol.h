// The relay's protocol as coroutines on the relay's io_context: the supervisor that keeps one
// loop per organisation, each organisation's reconnect loop, one control connection, one
// relayed stream, and the session-authenticated WebSocket dial they all use.
#pragma once

// clang-format off
#include <utility>  // before the Asio awaitable headers: Boost 1.74 needs it there
// clang-format on

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "relay/relay_context.h"
#include "relay/relay_message.h"
#include "relay/ws_transport.h"
#include "service/client.h"

namespace pelaso::relay {

inline constexpr const char* kControlPath = "/api/wa/relay";
inline constexpr const char* kStreamPath = "/api/wa/relay/stream";
inline constexpr std::size_t kControlMessageLimit = 32768;
inline constexpr std::chrono::seconds kListInterval{300};
inline constexpr std::chrono::seconds kListRetry{30};
inline constexpr std::chrono::seconds kTcpKeepAlive{30};

// Opens base (http -> ws) + path + "?" + query with the session headers and X-Organization.
// A 401 refreshes the tokens once and dials again; a second 401, or no base or access token,
// throws SessionEnded. Other failures throw with their text. A non-zero `idleTimeout` sends pings
// and ends the connection when no frame arrived for that long.
boost::asio::awaitable<std::shared_ptr<WsConnection>> dialWS(
    RelayContext& ctx, const std::string& org, const std::string& path, const service::Query& query,
    std::size_t readLimit, std::chrono::milliseconds idleTimeout, std::stop_token stop);

struct OnceResult {
  bool connected = false;     // the control connection had opened
  bool sessionEnded = false;  // the service no longer accepts the session
  std::string error;
};

// One control connection from dial to close; serves every "dial" on a strand of its own.
boost::asio::awaitable<OnceResult> relayOnce(RelayContext& ctx, const std::string& org,
                                             std::uint64_t run, std::stop_token stop);

// Control connections for one organisation until `stop` or the end of the session, with the
// back-off between them.
boost::asio::awaitable<void> relayLoop(RelayContext& ctx, std::string org, std::stop_token stop);

// Serves one "dial": allow-list, the organisation's stream cap, TCP connect to a vetted address,
// stream connection, bytes both ways. Failures go back as "fail" on the control connection. Bound
// to the organisation's `stop`.
boost::asio::awaitable<void> relayStream(RelayContext& ctx, std::shared_ptr<WsConnection> control,
                                         std::string org, std::string relayId, RelayMsg dial,
                                         std::stop_token stop);

// The supervisor: lists the organisations (every 300 s, 30 s after a failure), runs one loop per
// listed organisation and cancels the loops of those no longer listed. Ends on `stop` or when
// the session has ended, cancelling every loop.
boost::asio::awaitable<void> relayOrgs(RelayContext& ctx, std::stop_token stop);

}  // namespace pelaso::relay
