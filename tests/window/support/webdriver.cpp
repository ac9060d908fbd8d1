/*
 * Starts WebKitWebDriver and speaks the WebDriver protocol to it as JSON over HTTP. The server
 * object must exist first, since its url() is what a session is built from; the session's
 * constructor then stores the path that later requests are prefixed with. Requests of a session go
 * through command(), which turns transport failures, unreadable replies and driver errors into
 * WebDriverError and otherwise returns the reply's "value". Callers that expect failures for a
 * while, such as session creation and waitUntilTrue(), catch them and poll again.
 */
#include "tests/window/support/webdriver.h"

#include <openssl/evp.h>

#include "tests/support/poll.h"
#include "tests/support/ports.h"
#include "tests/window/support/http.h"

namespace pelaso::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

Process startDriver(const std::string& url, const std::string& target) {
  auto port = url.substr(url.rfind(':') + 1);
  return Process(Launch{.argv = {"WebKitWebDriver", "--port=" + port, "--host=127.0.0.1",
                                 "--target=" + target, "--replace-on-new-session"}});
}

// Every 4 characters decode to 3 bytes, padding included: "TQ==" yields n = 3, two '=' are
// subtracted, and 1 byte remains.
std::string decodeBase64(const std::string& text) {
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  if (n < 0) throw WebDriverError("screenshot is not Base64");
  // EVP_DecodeBlock counts the padding as zero bytes.
  std::size_t padding = 0;
  for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) ++padding;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

}  // namespace

// url_ is declared before process_ and so is initialized first; startDriver() takes the port from
// it.
WebDriverServer::WebDriverServer(const std::string& target)
    : url_("http://127.0.0.1:" + std::to_string(freeLoopbackPort())),
      process_(startDriver(url_, target)) {
  bool ready = pollUntil([&] {
    try {
      return httpRequest("GET", url_ + "/status", std::nullopt, 2s).status == 200;
    } catch (const std::runtime_error&) {
      return false;
    }
  });
  if (!ready) throw WebDriverError("WebKitWebDriver did not come up at " + url_);
}

WebDriverSession::WebDriverSession(std::string serverUrl, std::string_view browserName,
                                   std::chrono::milliseconds limit)
    : serverUrl_(std::move(serverUrl)) {
  json request = {{"capabilities", {{"alwaysMatch", {{"browserName", browserName}}}}}};
  std::string lastError;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool created = pollUntil(
      [&] {
        // A request may use all the time that is left but gets at least one second, so with 200 ms
        // remaining the last try can run past `limit`.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        try {
          auto value = command("POST", "/session", request, std::max(left, 1000ms));
          // A reply without a sessionId throws a JSON exception, not a WebDriverError; the broad
          // catch below makes that a retry too.
          sessionUrl_ = "/session/" + value.at("sessionId").get<std::string>();
          return true;
        } catch (const std::exception& e) {
          lastError = e.what();
          return false;
        }
      },
      limit, 100ms);
  if (!created) throw WebDriverError("no WebDriver session: " + lastError);
}

// Destructors are noexcept, so an exception leaving this one would terminate the test program.
WebDriverSession::~WebDriverSession() {
  try {
    command("DELETE", sessionUrl_, std::nullopt, 5s);
  } catch (const std::exception&) {
    // The app may already be gone (it quit, or the test is failing); the driver process ends next.
  }
}

json WebDriverSession::execute(std::string_view script, json args) {
  return command("POST", sessionUrl_ + "/execute/sync", json{{"script", script}, {"args", args}});
}

json WebDriverSession::executeAsync(std::string_view script, json args) {
  return command("POST", sessionUrl_ + "/execute/async", json{{"script", script}, {"args", args}});
}

bool WebDriverSession::waitUntilTrue(std::string_view script) {
  return pollUntil([&] {
    try {
      // Compares JSON values, so only a real boolean counts: a script returning 1 or "true" keeps
      // the poll going.
      return execute(script) == true;
    } catch (const WebDriverError&) {
      return false;
    }
  });
}

void WebDriverSession::click(std::string_view css) {
  json found =
      command("POST", sessionUrl_ + "/element", json{{"using", "css selector"}, {"value", css}});
  // This fixed key is the W3C standard's marker for an element reference; its value is the id used
  // in further element paths.
  const std::string id = found.at("element-6066-11e4-a52e-4f735466cecf").get<std::string>();
  // The protocol wants a JSON object as the body of a POST, even when there are no parameters.
  command("POST", sessionUrl_ + "/element/" + id + "/click", json::object());
}

std::string WebDriverSession::screenshotPng() {
  return decodeBase64(command("GET", sessionUrl_ + "/screenshot", std::nullopt).get<std::string>());
}

json WebDriverSession::command(std::string_view method, const std::string& path,
                               const std::optional<json>& body, std::chrono::milliseconds timeout) {
  std::optional<std::string> text;
  if (body) text = body->dump();
  HttpReply reply;
  try {
    reply = httpRequest(method, serverUrl_ + path, text, timeout);
  } catch (const std::runtime_error& e) {
    throw WebDriverError(e.what());
  }
  // With exceptions switched off, text that is not JSON gives a discarded value, so the error
  // below can quote the raw body and HTTP status.
  auto parsed = json::parse(reply.body, nullptr, false);
  if (parsed.is_discarded() || !parsed.contains("value")) {
    throw WebDriverError(std::string(method) + " " + path + ": HTTP " +
                         std::to_string(reply.status) + ": " + reply.body);
  }
  const json& value = parsed["value"];
  // A failed command also carries a "value", here describing the error; the defaults stand in for
  // absent fields.
  if (reply.status != 200) {
    throw WebDriverError(std::string(method) + " " + path + ": " +
                         value.value("error", std::string("error")) + ": " +
                         value.value("message", std::string()));
  }
  return value;
}

}  // namespace pelaso::test
