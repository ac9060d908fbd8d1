// The one service client: session tokens, the current organisation, request building with the
// service's headers, one token refresh on 401, the envelope and the user-facing error texts.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/envelope.h"
#include "service/error.h"
#include "service/http_limits.h"

namespace pelaso::service {

// Key -> values; keys are sent in ascending byte order (std::map over std::string sorts that way).
using Query = std::map<std::string, std::vector<std::string>>;

// One part of a multipart body: a text field, or a file streamed from disk at send time.
struct FormPart {
  std::string name;
  std::string value;     // text parts
  std::string filePath;  // file parts: read when the request is sent
  bool isFile = false;
  std::string contentType;  // file parts: sent as the part's type when not empty
};

// What a body function yields. Multipart bodies leave `data` empty and list their parts in order.
struct Body {
  std::string contentType;
  std::string data;
  std::vector<FormPart> parts;
  bool multipart = false;
};

// Describes a request body; run again for every attempt so a repeat sends a fresh copy.
// Throws pelaso::Error when the body cannot be made.
using BodyFn = std::function<Body()>;

// Encodes the value as JSON with "application/json".
BodyFn jsonBody(nlohmann::json value);

// Form encoding with sorted keys: blank as "+", every byte other than letters, digits and "-_.~"
// as %XX with capital hex digits.
std::string encodeQuery(const Query& query);

// Whether a request to this path carries "X-Organization": every path but "/api/orgs", "/api/me"
// and those under "/api/auth/" (a query after "?" is ignored).
bool sendsOrganization(std::string_view path);

class Client {
 public:
  using TokenCallback = std::function<void(const std::string& refreshToken)>;

  struct Snapshot {
    std::string base;
    std::string org;
    std::string access;
  };

  // timeout: the overall limit of one request (connect, send, wait, read the whole answer); the
  // other limits are the defaults.
  explicit Client(std::chrono::milliseconds timeout = std::chrono::seconds(60));
  explicit Client(const HttpLimits& limits);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void setBase(std::string base);
  void setOrg(std::string org);
  // Runs with the new refresh token whenever the tokens are set or cleared; during a refresh it
  // runs with the client's lock held, so it must not call back into the client.
  void setOnTokens(TokenCallback callback);

  // The limits every exchange of this client runs under. Any thread.
  const HttpLimits& limits() const;

  // Throws SessionEnded when no access token is held (signed out, or the session ended
  // elsewhere): background loops stop then instead of asking the service without one.
  void requireSession() const;

  // base, org and access as one consistent snapshot.
  Snapshot tokens() const;
  std::string refreshToken() const;
  void setTokens(std::string access, std::string refresh);
  // Sets both tokens without running the token callback: nothing is stored, deleted or announced.
  void setTokensQuietly(std::string access, std::string refresh);

  // Sends with the refresh-and-retry rule; throws pelaso::Error with the user's text.
  Envelope callEnv(std::string_view method, std::string_view path, const Query& query,
                   const BodyFn& body = {});
  // callEnv, then payload.data as raw JSON text; nullopt without payload or with empty data.
  std::optional<std::string> call(std::string_view method, std::string_view path,
                                  const Query& query, const BodyFn& body = {});

  // Refreshes once for all callers that were refused with `refusedAccess`.
  void refreshFrom(const std::string& refusedAccess);

  // Signs in; returns the user record (payload.data without "tokens").
  nlohmann::json login(const std::string& email, const std::string& password);

  // For shutdown: ends the requests under way and fails every later one. Any thread.
  void cancel();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pelaso::service
