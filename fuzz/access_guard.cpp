// The browser mode's access guard. A request gets in only with this run's secret: allowed only
// when the Cookie header holds pelaso_k=<secret> as one of its pairs, redirected (to set the
// cookie) only for a page request whose query holds k=<secret>, and then to the same path and the
// rest of the query without the secret; always on the loopback name and port, the bridge only
// from the page's own origin. In the fields, "$S" stands for the secret so that the fuzzer can use
// it.
#include "platform/browser/access_guard.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz_check.h"

namespace {

using pelaso::fuzz::require;
using pelaso::platform::browser::AccessGuard;

const std::string kSecret = "0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr int kPort = 4100;

std::string withSecret(std::string text) {
  for (auto at = text.find("$S"); at != std::string::npos;
       at = text.find("$S", at + kSecret.size())) {
    text.replace(at, 2, kSecret);
  }
  return text;
}

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(sep, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

std::string trimBlanks(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const AccessGuard guard(kSecret, kPort);
  FuzzedDataProvider input(bytes, size);
  const bool bridge = input.ConsumeBool();
  const std::string host = withSecret(input.ConsumeRandomLengthString(64));
  const std::string origin = withSecret(input.ConsumeRandomLengthString(64));
  const std::string cookies = withSecret(input.ConsumeRandomLengthString(256));
  const std::string path = withSecret(input.ConsumeRandomLengthString(128));
  const std::string query = withSecret(input.ConsumeRemainingBytesAsString());

  const auto decision = guard.check(host, origin, cookies, path, query, bridge);
  if (decision.verdict == AccessGuard::Verdict::forbid) return 0;

  const std::string port = ":" + std::to_string(kPort);
  require(host == "127.0.0.1" + port || host == "localhost" + port,
          "only the loopback name and port");
  const bool pageOrigin =
      origin == "http://127.0.0.1" + port || origin == "http://localhost" + port;
  require(pageOrigin || (!bridge && origin.empty()), "only the page's origin, or none for a page");

  if (decision.verdict == AccessGuard::Verdict::allow) {
    bool holdsSecret = false;
    for (const auto& pair : split(cookies, ';')) {
      holdsSecret = holdsSecret || trimBlanks(pair) == "pelaso_k=" + kSecret;
    }
    require(holdsSecret, "allowed only with the secret cookie");
    return 0;
  }

  require(!bridge, "the bridge never takes the secret from the query");
  std::string rest;
  bool holdsSecret = false;
  for (const auto& pair : split(query, '&')) {
    if (pair == "k=" + kSecret) {
      holdsSecret = true;
    } else if (!pair.empty() || !rest.empty()) {
      rest += (rest.empty() ? "" : "&") + pair;
    }
  }
  require(holdsSecret, "redirected only with the secret in the query");
  require(decision.location == path + (rest.empty() ? "" : "?" + rest),
          "redirected to the same address without the secret");
  return 0;
}
