// Every request of the page on its origin, answered through WebResourceRequested: GET and HEAD
// of an embedded file from the executable's bytes with the page's content policy; everything else
// (the service's media, video and audio with their ranges included) by the fallback handler on a
// worker, its body streamed through a BodyPipe as the page reads it. UI thread, except the
// workers. Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>
#include <wrl/client.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EventToken.h"
#include "WebView2.h"
#include "platform/bounded_pool.h"
#include "platform/shell.h"
#include "platform/windows/webview2/body_pipe.h"
#include "platform/windows/webview2/ui_queue.h"

namespace pelaso::platform::webview2 {

class ResourceAnswers {
 public:
  ResourceAnswers(std::shared_ptr<UiQueue> ui, FallbackHandler fallback, std::string contentPolicy);
  // Ends every body still streaming (its worker's next write fails), then joins the workers.
  ~ResourceAnswers();
  ResourceAnswers(const ResourceAnswers&) = delete;
  ResourceAnswers& operator=(const ResourceAnswers&) = delete;

  // Answers the requests of `view` from now on, with answers made by `environment`. Throws
  // std::runtime_error naming the failed call. Without a view (the tests) only the environment
  // is taken.
  void attach(ICoreWebView2Environment* environment, ICoreWebView2* view);
  // One request of the view (its WebResourceRequested event).
  void handle(ICoreWebView2WebResourceRequestedEventArgs* args);

  // Called by a worker's writer (any thread).
  void post(std::function<void()> work) { ui_->post(std::move(work)); }
  void track(const std::shared_ptr<BodyPipe>& pipe);
  // UI thread: the answer to request `id`, with its body.
  void complete(std::uint64_t id, int status, const Headers& headers, IStream* body);

 private:
  void answerNow(ICoreWebView2WebResourceRequestedEventArgs* args, int status,
                 const Headers& headers, IStream* body);

  struct Pending {
    Microsoft::WRL::ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args;
    Microsoft::WRL::ComPtr<ICoreWebView2Deferral> deferral;
  };

  std::shared_ptr<UiQueue> ui_;
  FallbackHandler fallback_;
  std::string contentPolicy_;
  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  Microsoft::WRL::ComPtr<ICoreWebView2> view_;
  EventRegistrationToken token_{};
  std::uint64_t nextId_ = 0;
  std::map<std::uint64_t, Pending> pending_;  // answers a worker is making
  std::mutex pipesMu_;
  std::vector<std::weak_ptr<BodyPipe>> pipes_;
  BoundedPool workers_;  // last: joined before the rest goes
};

}  // namespace pelaso::platform::webview2

#endif
