// The browser mode's access guard. A request gets in only on the loopback name and port, with no
// Origin but the page's own (and the bridge only with it); the page and the bridge only with the
// pair k=<secret> in their own query; the service's media with it there or in the query of a
// Referer that is a page address of this very port; the page's other files with nothing more.
// The query handed on never keeps the secret's parameter. In the fields, "$S" stands for the
// secret so that the fuzzer can use it.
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

bool queryHolds(const std::string& query) {
  for (const auto& pair : split(query, '&')) {
    if (pair == "k=" + kSecret) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const AccessGuard guard(kSecret, kPort);
  FuzzedDataProvider input(bytes, size);
  const auto target = static_cast<AccessGuard::Target>(input.ConsumeIntegralInRange(0, 3));
  const std::string host = withSecret(input.ConsumeRandomLengthString(64));
  const std::string origin = withSecret(input.ConsumeRandomLengthString(64));
  const std::string referer = withSecret(input.ConsumeRandomLengthString(256));
  const std::string query = withSecret(input.ConsumeRemainingBytesAsString());

  for (const auto& pair : split(pelaso::platform::browser::withoutSecret(query), '&')) {
    require(pair.substr(0, pair.find('=')) != "k", "the secret's parameter goes no further");
  }
  if (!guard.allows(target, host, origin, referer, query)) return 0;

  const std::string port = ":" + std::to_string(kPort);
  require(host == "127.0.0.1" + port || host == "localhost" + port,
          "only the loopback name and port");
  const bool pageOrigin =
      origin == "http://127.0.0.1" + port || origin == "http://localhost" + port;
  const bool bridge = target == AccessGuard::Target::bridge;
  require(pageOrigin || (!bridge && origin.empty()),
          "only the page's origin, or none but a bridge");
  switch (target) {
    case AccessGuard::Target::file:
      return 0;
    case AccessGuard::Target::page:
    case AccessGuard::Target::bridge:
      require(queryHolds(query), "the page and the bridge only with the secret in their address");
      return 0;
    case AccessGuard::Target::service: {
      if (queryHolds(query)) return 0;
      const bool ownPage = referer.rfind("http://127.0.0.1" + port + "/", 0) == 0 ||
                           referer.rfind("http://localhost" + port + "/", 0) == 0;
      const auto question = referer.find('?');
      require(ownPage && question != std::string::npos && queryHolds(referer.substr(question + 1)),
              "the service only with the secret, in the address or the page's address");
      return 0;
    }
  }
  require(false, "no other target");
  return 0;
}
