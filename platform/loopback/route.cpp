// The light half of the loopback server's interface: requests and routes, no Beast.
#include <cctype>

#include "platform/loopback/loopback_server.h"

namespace pelaso::platform::loopback {
namespace {

// A constant with static storage, since a Route keeps only a view of its body.
constexpr std::string_view kNotFound = "404 page not found";

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
  // Equal lengths let the loop below index both views with one counter.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values, which a plain char above 127 can be; hence
    // the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string Request::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (sameName(key, name)) return value;
  }
  return {};
}

std::string_view Request::path() const {
  // Without a "?" find gives npos, and substr then takes the whole target. The result points into
  // `target`, so it must not outlive the request.
  return std::string_view(target).substr(0, target.find('?'));
}

std::string_view Request::query() const {
  const auto at = target.find('?');
  // npos needs its own case: npos + 1 wraps to 0 and would return the whole target. Only the first
  // "?" splits, so "/a?b=1?c" gives "b=1?c".
  return at == std::string::npos ? std::string_view() : std::string_view(target).substr(at + 1);
}

// The whole header value must match, so a list such as "websocket, h2c" does not count.
bool Request::upgrade() const { return sameName(header("Upgrade"), "websocket"); }

Route Route::answer(int status, std::string_view contentType, std::string_view body,
                    Headers headers) {
  Route route;
  route.kind = Kind::answer;
  route.status = status;
  route.contentType = contentType;
  route.body = body;
  route.headers = std::move(headers);
  return route;
}

Route Route::stream(std::function<void(ResponseWriter&)> work, Headers headers) {
  Route route;
  route.kind = Kind::stream;
  route.work = std::move(work);
  route.headers = std::move(headers);
  return route;
}

Route Route::socket(SocketHandlers handlers, Headers headers) {
  Route route;
  route.kind = Kind::socket;
  route.handlers = std::move(handlers);
  route.headers = std::move(headers);
  return route;
}

Route notFound(Headers headers) {
  return Route::answer(404, "text/plain; charset=utf-8", kNotFound, std::move(headers));
}

}  // namespace pelaso::platform::loopback
