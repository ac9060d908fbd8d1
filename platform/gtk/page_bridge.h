// The desktop transport between page and host: page calls arrive as script messages with a reply
// (a promise on the page side); events go out as scripts, queued until the page says it is ready.
// Only the app's own page is heard: WebKit offers the message handler to every document the view
// shows, so a message sent while the view shows anything else gets no answer and reaches nothing.
#pragma once

#include <webkit2/webkit2.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/shell.h"

namespace pelaso::platform::gtk {

inline constexpr const char* kMessageHandler = "pelaso";

// Lives on the GTK main thread; every method must be called there.
class PageBridge {
 public:
  PageBridge(WebKitUserContentManager* manager, std::function<void(PageCall)> onCall);
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  void attach(WebKitWebView* view) { view_ = view; }
  // A new document is loading (or the page's process ended): queue events until it is ready
  // again.
  void pageLoading() { ready_ = false; }
  void emit(std::string name, std::optional<std::string> payloadJson);

 private:
  static gboolean onMessage(WebKitUserContentManager*, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self);
  void handle(JSCValue* value, WebKitScriptMessageReply* reply);
  void deliver(const std::string& script);

  WebKitUserContentManager* manager_;
  WebKitWebView* view_ = nullptr;
  std::function<void(PageCall)> onCall_;
  gulong handlerId_ = 0;
  bool ready_ = false;
  std::deque<std::string> pending_;  // event scripts waiting for the page
  // Messages of other documents, held unanswered (a dropped reply would answer "undefined"); past
  // a bound the oldest go.
  std::deque<WebKitScriptMessageReply*> unanswered_;
};

}  // namespace pelaso::platform::gtk
