#include "service/media/redirects.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "service/curl_handles.h"
#include "service/curl_request.h"
#include "service/net/address_ranges.h"
#include "service/net/interface_addresses.h"

namespace pelaso::service {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(url, which, &raw, flags) != CURLUE_OK || raw == nullptr) return std::nullopt;
  const std::unique_ptr<char, TextDeleter> owned(raw);
  std::string text(raw);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string joined(const std::vector<std::string>& texts, const char* separator) {
  std::string out;
  for (const auto& text : texts) out += (out.empty() ? "" : separator) + text;
  return out;
}

[[noreturn]] void refuse(const Origin& to, const std::string& why) {
  throw TransportError("pengalihan ke " + to.text() + " tidak diizinkan" +
                       (why.empty() ? "" : " (" + why + ")"));
}

}  // namespace

std::optional<Origin> Origin::of(const std::string& url) {
  ensureCurlInitialized();
  const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  if (part(parsed.get(), CURLUPART_USER) || part(parsed.get(), CURLUPART_PASSWORD)) {
    return std::nullopt;
  }
  auto scheme = part(parsed.get(), CURLUPART_SCHEME);
  auto host = part(parsed.get(), CURLUPART_HOST);
  auto port = part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port || host->empty()) return std::nullopt;
  if (*scheme != "http" && *scheme != "https") return std::nullopt;
  if (host->front() == '[' && host->back() == ']') *host = host->substr(1, host->size() - 2);
  return Origin{std::move(*scheme), std::move(*host), std::move(*port)};
}

std::optional<std::string> absoluteLocation(const std::string& base, const std::string& location) {
  ensureCurlInitialized();
  const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
      curl_url_set(parsed.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  char* raw = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_URL, &raw, 0) != CURLUE_OK || raw == nullptr) {
    return std::nullopt;
  }
  const std::unique_ptr<char, TextDeleter> owned(raw);
  return std::string(raw);
}

std::string Origin::text() const {
  const bool v6 = host.find(':') != std::string::npos;
  return scheme + "://" + (v6 ? "[" + host + "]" : host) + ":" + port;
}

Hop nextHop(const Origin& service, const std::string& location, const RedirectHosts& hosts) {
  const auto to = Origin::of(location);
  if (!to) throw TransportError("alamat pengalihan tidak valid");
  if (*to == service) return Hop{.url = location, .service = true, .pins = {}};
  // Outside the service only https: the answer must come from the host it names.
  if (to->scheme != "https") refuse(*to, "");

  const net::TargetVetting vetting(net::interfaceAddresses(), hosts.permitLoopback);
  boost::system::error_code notLiteral;
  const auto literal = boost::asio::ip::make_address(to->host, notLiteral);
  if (!notLiteral) {
    if (!vetting.allowed(literal)) refuse(*to, literal.to_string());
    return Hop{.url = location, .service = false, .pins = {}};
  }

  const net::LookupAnswer answer = net::lookupHost(hosts.resolve, to->host, to->port);
  if (!answer.error.empty()) refuse(*to, answer.error);
  std::vector<std::string> kept;
  std::vector<std::string> dropped;
  for (const auto& endpoint : answer.endpoints) {
    const auto address = endpoint.address();
    if (vetting.allowed(address)) {
      kept.push_back(address.is_v6() ? "[" + address.to_string() + "]" : address.to_string());
    } else {
      dropped.push_back(address.to_string());
    }
  }
  if (kept.empty()) refuse(*to, dropped.empty() ? "tidak ada alamat" : joined(dropped, ", "));
  // The exchange connects to exactly the addresses judged here: no second lookup may differ.
  return Hop{.url = location,
             .service = false,
             .pins = {to->host + ":" + to->port + ":" + joined(kept, ",")}};
}

}  // namespace pelaso::service
