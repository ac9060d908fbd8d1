/*
 * Answers the page's requests along two paths. GET and HEAD of an embedded file are answered at
 * once from memory; other requests on the app's origin get an id, a deferral and a pool worker
 * that runs the fallback handler. The worker's writer does not touch the view: it queues
 * complete() for the UI thread, which sets the response and ends the deferral. So pending_ stays
 * on the UI thread and needs no lock, while pipes_ is also reached from workers and has one.
 */
#include "platform/windows/webview2/resource_answers.h"

#include <shlwapi.h>

#include <algorithm>

#include "platform/embedded_assets.h"
#include "platform/media_answer.h"
#include "platform/windows/handles.h"
#include "platform/windows/hresult.h"
#include "platform/windows/webview2/app_origin.h"
#include "platform/windows/webview2/body_stream.h"
#include "platform/windows/webview2/com_handler.h"
#include "platform/windows/webview2/com_text.h"
#include "platform/windows/webview2/web_answer.h"
#include "platform/windows/wide_text.h"

namespace pelaso::platform::webview2 {
namespace {

using windows::toWide;

constexpr std::string_view kNotFound = "404 page not found";

// SHCreateMemStream copies the bytes, so the stream does not depend on the view passed in.
ComPtr<IStream> memoryStream(std::string_view bytes) {
  return adopt(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<UINT>(bytes.size())));
}

Headers requestHeaders(ICoreWebView2WebResourceRequest* request) {
  Headers out;
  ComPtr<ICoreWebView2HttpRequestHeaders> headers;
  ComPtr<ICoreWebView2HttpHeadersCollectionIterator> it;
  if (FAILED(request->get_Headers(&headers)) || !headers || FAILED(headers->GetIterator(&it))) {
    return out;
  }
  BOOL has = FALSE;
  while (SUCCEEDED(it->get_HasCurrentHeader(&has)) && has) {
    LPWSTR name = nullptr;
    LPWSTR value = nullptr;
    if (SUCCEEDED(it->GetCurrentHeader(&name, &value))) {
      out.emplace_back(takeText(name), takeText(value));
    }
    if (FAILED(it->MoveNext(&has))) break;
  }
  return out;
}

// A fallback answer on its way: status and headers go to the UI thread, the body through a pipe
// the view reads. Used from one worker thread.
class StreamAnswer final : public ResponseWriter {
 public:
  StreamAnswer(ResourceAnswers& owner, std::uint64_t id) : owner_(owner), id_(id) {}
  ~StreamAnswer() override {
    // Whether start() ran decides the ending. With a pipe, status and headers are already queued
    // and only the body is left to end; without one the request would stay open, so a 404 is
    // queued instead.
    if (pipe_) {
      pipe_->finish();  // ends the body
      return;
    }
    auto* owner = &owner_;
    owner_.post([owner, id = id_] {
      owner->complete(id, 404, {{"Content-Type", "text/plain; charset=utf-8"}},
                      memoryStream(kNotFound).Get());
    });
  }

  void start(int status, const Headers& headers) override {
    if (pipe_) return;
    pipe_ = std::make_shared<BodyPipe>();
    // Registered with the owner first, so its destructor can find and close this body.
    owner_.track(pipe_);
    auto* owner = &owner_;
    owner_.post([owner, id = id_, status, headers, body = makeBodyStream(pipe_)] {
      owner->complete(id, status, headers, body.Get());
    });
  }
  // Before start() there is no body: write() reports failure, while reading() says true so that a
  // handler still preparing its answer does not give up.
  bool write(std::string_view bytes) override { return pipe_ && pipe_->write(bytes); }
  bool reading() override { return !pipe_ || pipe_->reading(); }

 private:
  ResourceAnswers& owner_;
  const std::uint64_t id_;
  std::shared_ptr<BodyPipe> pipe_;
};

}  // namespace

ResourceAnswers::ResourceAnswers(std::shared_ptr<UiQueue> ui, FallbackHandler fallback,
                                 std::string contentPolicy)
    : ui_(std::move(ui)),
      fallback_(std::move(fallback)),
      contentPolicy_(std::move(contentPolicy)) {}

ResourceAnswers::~ResourceAnswers() {
  // The event handler captures `this`, so it is removed first. Closing the pipes then makes the
  // workers' writes fail; otherwise joining workers_ could wait on a body nobody reads.
  if (view_) view_->remove_WebResourceRequested(token_);
  std::lock_guard lock(pipesMu_);
  for (auto& weak : pipes_) {
    if (auto pipe = weak.lock()) pipe->close();
  }
}

void ResourceAnswers::track(const std::shared_ptr<BodyPipe>& pipe) {
  std::lock_guard lock(pipesMu_);
  // Sweeping expired entries on each call keeps the list from growing with every answer ever
  // streamed.
  std::erase_if(pipes_, [](const std::weak_ptr<BodyPipe>& weak) { return weak.expired(); });
  pipes_.push_back(pipe);
}

void ResourceAnswers::attach(ICoreWebView2Environment* environment, ICoreWebView2* view) {
  if (view_) view_->remove_WebResourceRequested(token_);
  environment_ = environment;
  view_ = view;
  if (!view) return;
  const std::wstring filter = toWide(kAppFilter);
  // WebView2 raises the event only for addresses that match a filter, so both calls are needed.
  windows::throwIfFailed(
      view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL),
      "AddWebResourceRequestedFilter");
  windows::throwIfFailed(
      view->add_WebResourceRequested(
          handler<ICoreWebView2WebResourceRequestedEventHandler>(
              IID_ICoreWebView2WebResourceRequestedEventHandler,
              [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                handle(args);
                return S_OK;
              })
              .Get(),
          &token_),
      "add_WebResourceRequested");
}

void ResourceAnswers::handle(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(&request)) || !request) return;
  LPWSTR uri = nullptr;
  LPWSTR method = nullptr;
  request->get_Uri(&uri);
  request->get_Method(&method);
  const std::string uriText = takeText(uri);
  auto web = toWebRequest(takeText(method), uriText, requestHeaders(request.Get()));
  if (!web) {
    answerNow(args, 404, {{"Content-Type", "text/plain; charset=utf-8"}},
              memoryStream(kNotFound).Get());
    return;
  }
  if (readsOnly(*web)) {
    // Files are looked up without the query: "/app.js?v=2" has its '?' at 7 and gives "/app.js".
    // With no '?', npos keeps the whole target.
    std::string_view path = std::string_view(web->target).substr(0, web->target.find('?'));
    if (const EmbeddedFile* file = findEmbedded(path)) {
      answerNow(args, 200, embeddedHeaders(file->mime, contentPolicy_),
                memoryStream(file->bytes).Get());
      return;
    }
  }
  // The deferral keeps the request open after this handler returns, and args is where complete()
  // later puts the response. Ids count up from 1, so a late answer cannot hit another request.
  Pending pending{args, nullptr};
  if (FAILED(args->GetDeferral(&pending.deferral)) || !pending.deferral) return;
  const std::uint64_t id = ++nextId_;
  pending_.emplace(id, std::move(pending));
  auto writer = std::make_shared<StreamAnswer>(*this, id);
  ResponseWriter& out = *writer;
  // std::function needs a copyable callable, hence the shared writer. The closing 404 or the end
  // of the body comes when its last holder lets go.
  std::function<void()> work = [this, web = std::move(*web), writer = std::move(writer)]() mutable {
    if (fallback_) fallback_(web, *writer);
    writer.reset();  // ends the body, or answers 404 when nothing was started
  };
  if (!workers_.post(work)) answerBusy(out);  // `work` still holds the writer until here
}

void ResourceAnswers::answerNow(ICoreWebView2WebResourceRequestedEventArgs* args, int status,
                                const Headers& headers, IStream* body) {
  if (!environment_) return;
  const std::wstring reason = toWide(reasonPhrase(status));
  std::wstring block;
  try {
    block = toWide(headerBlock(headers));
  } catch (const std::runtime_error&) {
    // A header that is not UTF-8 leaves the answer without headers rather than without a body.
  }
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(environment_->CreateWebResourceResponse(body, status, reason.c_str(), block.c_str(),
                                                        &response))) {
    args->put_Response(response.Get());
  }
}

void ResourceAnswers::complete(std::uint64_t id, int status, const Headers& headers,
                               IStream* body) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  // Taken out of the map first, so a second call for the same id does nothing. Complete() comes
  // last because it tells the view that the response on args is final.
  Pending pending = std::move(it->second);
  pending_.erase(it);
  answerNow(pending.args.Get(), status, headers, body);
  pending.deferral->Complete();
}

}  // namespace pelaso::platform::webview2
