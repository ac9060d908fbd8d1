#include "service/client.h"

#include "service/curl_request.h"
#include "service/unsent.h"

namespace pelaso::service {

// Session and organisation listing paths are not scoped to an organisation.
bool sendsOrganization(std::string_view path) {
  path = path.substr(0, path.find('?'));
  return path != "/api/orgs" && path != "/api/me" && !path.starts_with("/api/auth/");
}

namespace {

constexpr const char* kRefreshPath = "/api/auth/refresh";

Error invalidAnswer(int status) {
  return Error("respons server tidak valid (HTTP " + std::to_string(status) + ")");
}

struct TokenPair {
  std::string access;
  std::string refresh;
};

// Reads {"tokens": {"access_token", "refresh_token"}}; absent keys read as "".
TokenPair readTokens(const nlohmann::json& data) {
  TokenPair pair;
  const auto tokens = data.find("tokens");
  if (tokens == data.end() || !tokens->is_object()) {
    return pair;
  }
  pair.access = tokens->value("access_token", std::string());
  pair.refresh = tokens->value("refresh_token", std::string());
  return pair;
}

}  // namespace

struct Client::Impl {
  explicit Impl(const HttpLimits& given) : limits(given) {}

  mutable std::mutex mu;
  std::string base;
  std::string org;
  std::string access;
  std::string refresh;
  TokenCallback onTokens;
  const HttpLimits limits;
  CurlSession http;

  // Builds one request; `carried` receives the access token it holds.
  HttpRequest newRequest(std::string_view method, std::string_view path, const Query& query,
                         Body body, std::string& carried) const {
    Snapshot snap;
    {
      std::lock_guard lock(mu);
      snap = {base, org, access};
    }
    if (snap.base.empty()) {
      throw Error("server belum diatur");
    }
    HttpRequest request;
    request.method = std::string(method);
    request.url = snap.base + std::string(path);
    if (!query.empty()) {
      request.url += '?' + encodeQuery(query);
    }
    request.headers = {{"Accept", "application/json"}, {"X-Client-Type", "mobile"}};
    if (!body.contentType.empty()) {
      request.headers.emplace_back("Content-Type", body.contentType);
    }
    if (!snap.access.empty()) {
      request.headers.emplace_back("Authorization", "Bearer " + snap.access);
    }
    if (!snap.org.empty() && sendsOrganization(path)) {
      request.headers.emplace_back("X-Organization", snap.org);
    }
    request.body = std::move(body);
    request.limits = limits;
    carried = std::move(snap.access);
    return request;
  }

  HttpResponse send(const HttpRequest& request) {
    try {
      return http.perform(request);
    } catch (const TransportError& e) {
      std::string text = std::string("tidak bisa terhubung ke server: ") + e.what();
      if (e.neverWritten()) throw NotSent(text);
      throw Error(text);
    }
  }

  // Called with `mu` held.
  void storeTokens(std::string newAccess, std::string newRefresh) {
    access = std::move(newAccess);
    refresh = std::move(newRefresh);
    if (onTokens) {
      onTokens(refresh);
    }
  }
};

Client::Client(std::chrono::milliseconds timeout) : Client(HttpLimits{.timeout = timeout}) {}

Client::Client(const HttpLimits& limits) : impl_(std::make_unique<Impl>(limits)) {}

const HttpLimits& Client::limits() const { return impl_->limits; }

void Client::requireSession() const {
  std::lock_guard lock(impl_->mu);
  if (impl_->access.empty()) throw SessionEnded();
}

Client::~Client() = default;

void Client::cancel() { impl_->http.cancel(); }

void Client::setBase(std::string base) {
  std::lock_guard lock(impl_->mu);
  impl_->base = std::move(base);
}

void Client::setOrg(std::string org) {
  std::lock_guard lock(impl_->mu);
  impl_->org = std::move(org);
}

void Client::setOnTokens(TokenCallback callback) {
  std::lock_guard lock(impl_->mu);
  impl_->onTokens = std::move(callback);
}

Client::Snapshot Client::tokens() const {
  std::lock_guard lock(impl_->mu);
  return {impl_->base, impl_->org, impl_->access};
}

std::string Client::refreshToken() const {
  std::lock_guard lock(impl_->mu);
  return impl_->refresh;
}

void Client::setTokens(std::string access, std::string refresh) {
  TokenCallback callback;
  {
    std::lock_guard lock(impl_->mu);
    impl_->access = std::move(access);
    impl_->refresh = refresh;
    callback = impl_->onTokens;
  }
  if (callback) {
    callback(refresh);
  }
}

void Client::setTokensQuietly(std::string access, std::string refresh) {
  std::lock_guard lock(impl_->mu);
  impl_->access = std::move(access);
  impl_->refresh = std::move(refresh);
}

Envelope Client::callEnv(std::string_view method, std::string_view path, const Query& query,
                         const BodyFn& body) {
  for (bool firstAttempt = true;; firstAttempt = false) {
    std::string carried;
    HttpRequest request = impl_->newRequest(method, path, query, body ? body() : Body{}, carried);
    const HttpResponse response = impl_->send(request);
    if (response.status == 401 && !carried.empty()) {
      if (!firstAttempt) {
        throw SessionEnded();
      }
      refreshFrom(carried);
      continue;  // repeat once with the refreshed token, also after a 401 whose body broke off
    }
    if (!response.complete) {
      throw invalidAnswer(response.status);
    }
    std::optional<Envelope> envelope = decodeEnvelope(response.body);
    if (!envelope) {
      throw invalidAnswer(response.status);
    }
    if (response.status < 400) {
      return std::move(*envelope);
    }
    throw apiError(*envelope, response.status);
  }
}

std::optional<std::string> Client::call(std::string_view method, std::string_view path,
                                        const Query& query, const BodyFn& body) {
  Envelope envelope = callEnv(method, path, query, body);
  if (!envelope.hasPayload || envelope.data.empty()) {
    return std::nullopt;
  }
  return std::move(envelope.data);
}

void Client::refreshFrom(const std::string& refusedAccess) {
  // Held across the exchange: callers refused at the same time queue here and find the
  // access token already replaced.
  std::lock_guard lock(impl_->mu);
  if (impl_->access != refusedAccess) {
    return;
  }
  if (impl_->refresh.empty()) {
    throw SessionEnded();
  }
  HttpRequest request;
  request.method = "POST";
  request.url = impl_->base + kRefreshPath;
  request.headers = {{"Accept", "application/json"},
                     {"X-Client-Type", "mobile"},
                     {"Authorization", "Bearer " + impl_->refresh}};
  request.limits = impl_->limits;
  const HttpResponse response = impl_->send(request);  // a transport failure keeps the tokens

  const std::optional<Envelope> envelope =
      response.complete ? decodeEnvelope(response.body) : std::nullopt;
  if (!envelope || response.status >= 500) {
    // A gateway error, a page that is not the service's (a captive portal) or a cut answer: the
    // service was not heard, so the tokens stay for the next request.
    throw Error("tidak bisa terhubung ke server: HTTP " + std::to_string(response.status));
  }
  if (response.status != 200 || !envelope->hasPayload) {
    impl_->storeTokens({}, {});
    throw SessionEnded();
  }
  const nlohmann::json data = nlohmann::json::parse(envelope->data, nullptr, false);
  if (!data.is_object()) {
    throw invalidAnswer(response.status);
  }
  TokenPair fresh;
  try {
    fresh = readTokens(data);
  } catch (const nlohmann::json::exception&) {
    throw invalidAnswer(response.status);  // token fields that are not text
  }
  if (fresh.access.empty() || fresh.refresh.empty()) {
    impl_->storeTokens({}, {});  // the service answered but handed out no session
    throw SessionEnded();
  }
  impl_->storeTokens(std::move(fresh.access), std::move(fresh.refresh));
}

nlohmann::json Client::login(const std::string& email, const std::string& password) {
  const std::optional<std::string> data =
      call("POST", "/api/auth/authenticate", {},
           jsonBody(nlohmann::json{{"email", email}, {"password", password}}));
  nlohmann::json user = data ? nlohmann::json::parse(*data, nullptr, false) : nlohmann::json();
  TokenPair tokens;
  if (user.is_object()) {
    try {
      tokens = readTokens(user);
    } catch (const nlohmann::json::exception&) {
      tokens = {};
    }
  }
  if (tokens.access.empty()) {
    throw Error("server tidak mengembalikan token");
  }
  if (tokens.refresh.empty()) {
    throw invalidAnswer(200);  // a session that could never be refreshed
  }
  setTokens(std::move(tokens.access), std::move(tokens.refresh));
  user.erase("tokens");
  return user;
}

}  // namespace pelaso::service
