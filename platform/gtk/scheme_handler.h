// The page's own origin: pelaso://app/ serves the embedded files; every other request goes to the
// fallback handler on a bounded pool of workers (503 when it is full), its body streamed through
// a pipe.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "platform/bounded_pool.h"
#include "platform/shell.h"

namespace pelaso::platform::gtk {

inline constexpr const char* kScheme = "pelaso";
inline constexpr const char* kPageUri = "pelaso://app/index.html";

class SchemeHandler {
 public:
  // contentPolicy: the Content-Security-Policy sent with every embedded file.
  SchemeHandler(FallbackHandler fallback, std::string contentPolicy);
  // Joins the fallback workers (their writes fail once the web view is gone).
  ~SchemeHandler() = default;
  SchemeHandler(const SchemeHandler&) = delete;
  SchemeHandler& operator=(const SchemeHandler&) = delete;

  // Registers the scheme on the context as secure and CORS-enabled.
  void install(WebKitWebContext* context);

 private:
  static void onRequest(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);
  void runFallback(WebKitURISchemeRequest* request);

  FallbackHandler fallback_;
  std::string contentPolicy_;
  BoundedPool workers_;  // last: joined before the handler goes away
};

}  // namespace pelaso::platform::gtk
