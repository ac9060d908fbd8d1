// The page's requests as WebView2 hands them to the shell, against stand-ins for the view's
// request, answer and environment objects (no runtime under Wine): embedded files with the page's
// policy, the fallback's streamed answers with their status, ranges and headers, and 404s.
#include "platform/windows/webview2/resource_answers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/embedded_assets.h"
#include "platform/windows/webview2/com_object.h"
#include "platform/windows/webview2/com_ptr.h"
#include "platform/windows/wide_text.h"

namespace pelaso {

namespace {
// Drives ResourceAnswers from a request to a finished answer with fake COM objects.
// Fixture::request wraps a FakeRequest in FakeArgs and calls handle; the shell builds its response
// through FakeEnvironment and hands it to put_Response, which copies it into an Answer for the
// test to check. When a deferral was taken, request keeps running the UI queue on the test's
// thread until the deferral is completed. The fakes refer to that one Answer, so it has to stay in
// place until then.
constexpr EmbeddedFile kFiles[] = {
    {"/assets/app.js", "text/javascript", "console.log(1)"},
    {"/index.html", "text/html; charset=utf-8", "<!doctype html>"},
};
}  // namespace

// Defined here so that the code under test serves these two files. The span points at a constant
// with static storage and so stays valid for the whole run.
std::span<const EmbeddedFile> embeddedFiles() { return kFiles; }
std::string_view appIconPng() { return {}; }

namespace platform::webview2 {
namespace {

using windows::toUtf8;
using windows::toWide;

// WebView2 hands strings out in memory from CoTaskMemAlloc, which the receiver frees with
// CoTaskMemFree, so a pointer into a std::wstring would not do. The extra element is the
// terminator: "GET" takes four wchar_t, eight bytes on Windows.
LPWSTR copyOut(const std::wstring& text) {
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, out);
  return out;
}

// A stand-in for one of the view's objects.
template <typename Interface>
class Fake : public ComObject<Interface> {
 protected:
  explicit Fake(REFIID iid) : ComObject<Interface>({iid}) {}
};

template <typename T, typename... A>
ComPtr<T> make(A&&... args) {
  // The unique_ptr owns the object until release; from there on the returned ComPtr does.
  return adopt(std::make_unique<T>(std::forward<A>(args)...).release());
}

class FakeIterator final : public Fake<ICoreWebView2HttpHeadersCollectionIterator> {
 public:
  explicit FakeIterator(Headers headers)
      : Fake(IID_ICoreWebView2HttpHeadersCollectionIterator), headers_(std::move(headers)) {}
  // Valid only while get_HasCurrentHeader reports TRUE, since at_ is not checked against the size
  // here. Both strings are fresh copies for the caller to free.
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override {
    *name = copyOut(toWide(headers_[at_].first));
    *value = copyOut(toWide(headers_[at_].second));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has) override {
    *has = at_ < headers_.size();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has) override {
    // Steps first and then reports on the new position: with Range and Accept in the list, the
    // first call gives TRUE for Accept and the second gives FALSE.
    ++at_;
    return get_HasCurrentHeader(has);
  }

 private:
  Headers headers_;
  std::size_t at_ = 0;
};

class FakeHeaders final : public Fake<ICoreWebView2HttpRequestHeaders> {
 public:
  explicit FakeHeaders(Headers headers)
      : Fake(IID_ICoreWebView2HttpRequestHeaders), headers_(std::move(headers)) {}
  // Lookups by name answer E_NOTIMPL, so the shell can get at the headers only by walking the
  // iterator.
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR, LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR,
                                       ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR, BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR) override { return E_NOTIMPL; }
  // Each call makes a new iterator with its own copy of the headers, starting at the first one.
  // Detach passes its reference to the caller, who has to release it.
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) override {
    *out = make<FakeIterator>(headers_).Detach();
    return S_OK;
  }

 private:
  Headers headers_;
};

class FakeRequest final : public Fake<ICoreWebView2WebResourceRequest> {
 public:
  FakeRequest(std::string method, std::string uri, Headers headers)
      : Fake(IID_ICoreWebView2WebResourceRequest),
        method_(std::move(method)),
        uri_(std::move(uri)),
        headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override {
    *out = copyOut(toWide(uri_));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* out) override {
    *out = copyOut(toWide(method_));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Content(IStream**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** out) override {
    *out = make<FakeHeaders>(headers_).Detach();
    return S_OK;
  }

 private:
  std::string method_, uri_;
  Headers headers_;
};

// What the shell answered, as the view would take it.
struct Answer {
  // Stays 0 until put_Response is called, so a request that was never answered shows up as a wrong
  // status.
  int status = 0;
  std::string reason, headers;
  // Keeps the stream alive after the response and the event arguments are gone. Resetting it is
  // how a test plays a page that stops reading.
  ComPtr<IStream> body;
  bool completed = false;  // the deferral, when one was taken
  bool deferred = false;
};

class FakeDeferral final : public Fake<ICoreWebView2Deferral> {
 public:
  explicit FakeDeferral(Answer& answer) : Fake(IID_ICoreWebView2Deferral), answer_(answer) {}
  HRESULT STDMETHODCALLTYPE Complete() override {
    answer_.completed = true;
    return S_OK;
  }

 private:
  // Refers to the Answer inside Fixture::request, so Complete must not be called once that
  // function has given up and returned.
  Answer& answer_;
};

class FakeResponse final : public Fake<ICoreWebView2WebResourceResponse> {
 public:
  FakeResponse() : Fake(IID_ICoreWebView2WebResourceResponse) {}
  HRESULT STDMETHODCALLTYPE get_Content(IStream**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_StatusCode(int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR) override { return E_NOTIMPL; }
  // Public, so that put_Response can read it directly and the getters can stay unimplemented.
  Answer answer;
};

class FakeArgs final : public Fake<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  FakeArgs(ComPtr<ICoreWebView2WebResourceRequest> request, Answer& answer)
      : Fake(IID_ICoreWebView2WebResourceRequestedEventArgs),
        request_(std::move(request)),
        answer_(answer) {}
  // The temporary copy of request_ takes a reference of its own and Detach gives that one away, so
  // request_ still holds the request and this can be called again.
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** out) override {
    *out = ComPtr(request_).Detach();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    // The cast holds because the responses come from FakeEnvironment, which makes nothing but
    // FakeResponse.
    const Answer& made = static_cast<FakeResponse*>(response)->answer;
    // Copied field by field on purpose: assigning the whole Answer would also copy the response's
    // deferred, which is false, over the true that GetDeferral may already have set.
    answer_.status = made.status;
    answer_.reason = made.reason;
    answer_.headers = made.headers;
    answer_.body = made.body;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    answer_.deferred = true;
    *out = make<FakeDeferral>(answer_).Detach();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT*) override {
    return E_NOTIMPL;
  }

 private:
  ComPtr<ICoreWebView2WebResourceRequest> request_;
  Answer& answer_;
};

class FakeEnvironment final : public Fake<ICoreWebView2Environment> {
 public:
  FakeEnvironment() : Fake(IID_ICoreWebView2Environment) {}
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* body, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** out) override {
    auto response = make<FakeResponse>();
    // Fills the first four members in their declared order; completed and deferred keep their
    // default of false.
    response->answer = {status, toUtf8(reason), toUtf8(headers), body};
    *out = response.Detach();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(
      ICoreWebView2NewBrowserVersionAvailableEventHandler*, EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken) override {
    return E_NOTIMPL;
  }
};

// Reads to the end in steps of three bytes, so that longer bodies need several reads.
std::string readAll(IStream* body) {
  std::string out;
  char chunk[3];
  ULONG got = 0;
  HRESULT result;
  do {
    result = body->Read(chunk, sizeof chunk, &got);
    // Appended before the result is looked at, because the read that ends the loop can still carry
    // bytes: "{}" is shorter than the chunk and arrives with a result other than S_OK.
    out.append(chunk, got);
  } while (result == S_OK);
  return out;
}

// The shell's answers with a UI thread the test drives: work posted to it waits until run.
struct Fixture {
  std::mutex mu;
  std::condition_variable woken;
  // Remembers a wake that comes before the test starts to wait, which a notification alone would
  // lose. Guarded by mu.
  bool wake = false;
  std::shared_ptr<UiQueue> ui = std::make_shared<UiQueue>([this] {
    std::lock_guard lock(mu);
    wake = true;
    woken.notify_all();
  });
  std::unique_ptr<ResourceAnswers> answers;

  explicit Fixture(FallbackHandler fallback) {
    answers = std::make_unique<ResourceAnswers>(ui, std::move(fallback), "default-src 'none'");
    // The temporary ComPtr lets go at the end of this statement, so attach has to keep a reference
    // of its own for the requests that follow.
    answers->attach(make<FakeEnvironment>().Get(), nullptr);
  }
  ~Fixture() {
    // The queue is closed while the answers still exist; keep this order.
    ui->close();
    answers.reset();
  }

  Answer request(const std::string& method, const std::string& uri, Headers headers = {}) {
    Answer answer;
    auto args = make<FakeArgs>(make<FakeRequest>(method, uri, std::move(headers)), answer);
    answers->handle(args.Get());
    // A deferred answer arrives through the UI thread (a guard against a hang only).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Returns at once for a request answered inside handle, where deferred stays false. Otherwise
    // it goes round until Complete has been called, as one wake may bring only part of the work.
    while (answer.deferred && !answer.completed && std::chrono::steady_clock::now() < deadline) {
      std::unique_lock lock(mu);
      woken.wait_until(lock, deadline, [this] { return wake; });
      // Cleared before the queue runs, so that work posted meanwhile raises it again and the next
      // round does not sleep through it.
      wake = false;
      // The queue's callback locks mu, so holding it during runPending would deadlock as soon as a
      // piece of work posted another one from this thread.
      lock.unlock();
      ui->runPending();
    }
    return answer;
  }
};

TEST(Webview2Answers, EmbeddedFilesComeWithThePagePolicyOthersGoToTheFallback) {
  std::vector<std::string> fallbackSaw;
  Fixture f([&](const WebRequest& request, ResponseWriter& out) {
    fallbackSaw.push_back(request.method + " " + request.target);
    out.start(200, {{"Content-Type", "application/json"}});
    out.write("{}");
  });
  struct Case {
    const char* method;
    const char* uri;
    int status;
    const char* headers;
    const char* body;
  };
  // "/" is answered with /index.html, and the query is left out when an embedded file is looked
  // up: "/assets/app.js?v=2" finds "/assets/app.js". The fallback, in contrast, gets its target
  // with the query still on it.
  const Case cases[] = {
      {"GET", "https://app.pelaso.invalid/", 200,
       "Content-Type: text/html; charset=utf-8\r\nContent-Security-Policy: default-src "
       "'none'\r\nX-Content-Type-Options: nosniff",
       "<!doctype html>"},
      {"GET", "https://app.pelaso.invalid/assets/app.js?v=2", 200,
       "Content-Type: text/javascript\r\nContent-Security-Policy: default-src "
       "'none'\r\nX-Content-Type-Options: nosniff",
       "console.log(1)"},
      // Only GET and HEAD are read from the embedded files.
      {"POST", "https://app.pelaso.invalid/index.html", 200, "Content-Type: application/json",
       "{}"},
      {"GET", "https://app.pelaso.invalid/api/chats?x=1", 200, "Content-Type: application/json",
       "{}"},
      // Another origin under the filter's reach is never handed on.
      {"GET", "https://example.com/api/chats", 404, "Content-Type: text/plain; charset=utf-8",
       "404 page not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    Answer answer = f.request(c.method, c.uri);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.headers, c.headers);
    // An ASSERT, because readAll dereferences the body.
    ASSERT_TRUE(answer.body);
    EXPECT_EQ(readAll(answer.body.Get()), c.body);
    // Holds for an answer given on the spot, with both false, and for one that was deferred and
    // then completed, with both true.
    EXPECT_EQ(answer.deferred, answer.completed);
  }
  // The exact list also shows that the embedded files and the foreign origin never reached the
  // fallback.
  EXPECT_EQ(fallbackSaw, (std::vector<std::string>{"POST /index.html", "GET /api/chats?x=1"}));
}

TEST(Webview2Answers, RangeOfAVideoStreamsThroughWithItsHeaders) {
  std::string sawRange;
  Fixture f([&](const WebRequest& request, ResponseWriter& out) {
    sawRange = request.header("Range");
    // The numbers agree with each other: of ten bytes, positions 4 to 9 are six, which the two
    // writes of three below deliver.
    out.start(206, {{"Content-Type", "video/mp4"},
                    {"Content-Range", "bytes 4-9/10"},
                    {"Content-Length", "6"},
                    {"Accept-Ranges", "bytes"}});
    out.write("456");
    out.write("789");
  });
  Answer answer = f.request("GET", "https://app.pelaso.invalid/api/media/v.mp4",
                            {{"Range", "bytes=4-"}, {"Accept", "*/*"}});
  EXPECT_EQ(sawRange, "bytes=4-");
  EXPECT_EQ(answer.status, 206);
  // The fallback gives only the number 206; the reason phrase is added by the shell.
  EXPECT_EQ(answer.reason, "Partial Content");
  // Headers keep the order given to start, joined by CRLF with none after the last.
  EXPECT_EQ(answer.headers,
            "Content-Type: video/mp4\r\nContent-Range: bytes 4-9/10\r\nContent-Length: "
            "6\r\nAccept-Ranges: bytes");
  EXPECT_EQ(readAll(answer.body.Get()), "456789");
  EXPECT_TRUE(answer.completed);
}

TEST(Webview2Answers, FallbackThatAnswersNothingIs404) {
  // Returns without calling start, so the shell has to supply the whole answer and still complete
  // the deferral.
  Fixture f([](const WebRequest&, ResponseWriter&) {});
  Answer answer = f.request("GET", "https://app.pelaso.invalid/api/files/gone.jpg");
  EXPECT_EQ(answer.status, 404);
  EXPECT_EQ(readAll(answer.body.Get()), "404 page not found");
  EXPECT_TRUE(answer.completed);
}

TEST(Webview2Answers, PageThatStopsReadingStopsTheFallback) {
  // Declared before the Fixture, whose fallback captures these by reference, so that they are
  // destroyed after it.
  std::mutex mu;
  std::condition_variable changed;
  bool ended = false, stillReading = true;
  Fixture f([&](const WebRequest&, ResponseWriter& out) {
    out.start(200, {{"Content-Type", "video/mp4"}});
    // The loop below has no end of its own: it stops only when write returns false, which here
    // depends on the page letting go of the body.
    const std::string chunk(64 * 1024, 'v');
    while (out.write(chunk)) {
    }
    std::lock_guard lock(mu);
    stillReading = out.reading();
    ended = true;
    changed.notify_all();
  });
  Answer answer = f.request("GET", "https://app.pelaso.invalid/api/media/long.mp4");
  char some[16];
  ULONG got = 0;
  // A full read of 16 bytes shows that the body is streaming while the fallback is still writing.
  ASSERT_EQ(answer.body->Read(some, sizeof some, &got), S_OK);
  answer.body.Reset();  // the player went away
  // The worker learns it and ends (a guard against a hang only).
  std::unique_lock lock(mu);
  // The predicate is checked before waiting, so a fallback that ended earlier is not missed. The
  // lock is held again afterwards, which covers the read of stillReading.
  ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return ended; }));
  EXPECT_FALSE(stillReading);
}

}  // namespace
}  // namespace platform::webview2
}  // namespace pelaso
