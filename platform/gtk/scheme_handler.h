// The page's own origin: pelaso://app/ serves the embedded files; every other request goes to the
// fallback handler on a worker thread, its body streamed through a pipe.
#pragma once

#include <webkit2/webkit2.h>

#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/shell.h"

namespace pelaso::platform::gtk {

inline constexpr const char* kScheme = "pelaso";
inline constexpr const char* kPageUri = "pelaso://app/index.html";

class SchemeHandler {
 public:
  explicit SchemeHandler(FallbackHandler fallback);
  // Joins the fallback workers (their writes fail once the web view is gone).
  ~SchemeHandler();
  SchemeHandler(const SchemeHandler&) = delete;
  SchemeHandler& operator=(const SchemeHandler&) = delete;

  // Registers the scheme on the context as secure and CORS-enabled.
  void install(WebKitWebContext* context);

 private:
  static void onRequest(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);
  void runFallback(WebKitURISchemeRequest* request);

  FallbackHandler fallback_;
  std::mutex mu_;
  std::list<std::jthread> workers_;  // finished ones are reaped on the next request
  std::list<std::jthread::id> finished_;
};

}  // namespace pelaso::platform::gtk
