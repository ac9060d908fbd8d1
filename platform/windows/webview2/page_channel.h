// The page bridge over WebView2's web messages. The page posts {"id", "method", "args"} for a call
// (its promise waits for the reply with that id), {"ready": true} once it listens, and {"drop":
// {"x", "y"}} with the dropped files as additional objects. The host posts {"reply": id, "ok",
// "value" | "error"} and {"event": name, "payload"}, events queued until the page is ready, in
// order. Only the app's own page is heard; a reply for a document that has since gone (a reload
// after a crash) is dropped, never handed to the next document's call of the same id. Plain code:
// the shell supplies the posting and the hop to its UI thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shell.h"

namespace pelaso::platform::webview2 {

// What the page said, for the shell's own part of it.
struct PageMessage {
  enum class Kind { ignored, ready, call, drop } kind = Kind::ignored;
  int x = 0, y = 0;  // the drop point
};

class PageChannel {
 public:
  // Hands a JSON text to the page (PostWebMessageAsJson); false when the view refused it. UI
  // thread only.
  using Post = std::function<bool(const std::string& json)>;
  // Runs work on the UI thread later; callable from any thread; may drop the work at quit.
  using ToUi = std::function<void(std::function<void()>)>;

  PageChannel(Post post, ToUi toUi, std::function<void(PageCall)> onCall);
  ~PageChannel();
  PageChannel(const PageChannel&) = delete;
  PageChannel& operator=(const PageChannel&) = delete;

  // UI thread only, like everything below. A new document is loading (or the page's process
  // ended): events wait until it is ready again, replies for the old one go nowhere.
  void pageLoading();
  // A web message of the top document whose address is `source`, as JSON text.
  PageMessage receive(std::string_view source, std::string_view json);
  void emit(std::string name, std::optional<std::string> payloadJson);

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

// The host's messages, exposed for the tests.
std::string replyMessage(double id, const CallResult& result);
std::string eventMessage(std::string_view name, const std::optional<std::string>& payloadJson);

}  // namespace pelaso::platform::webview2
