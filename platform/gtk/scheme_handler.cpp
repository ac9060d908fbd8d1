/*
 * Answers a request straight from memory when its path names an embedded file, and otherwise
 * copies it into a WebRequest for a worker. The worker answers through a PipeWriter: start()
 * passes the pipe's read end to WebKit on the main loop, and write() feeds the other end, so a
 * body need not be complete before the page reads it. Steps posted to the main loop carry their
 * own reference to the request, since the writer may be gone when they run. Dropping the writer
 * ends the body, or sends a 404 when start() was never called.
 */
#include "platform/gtk/scheme_handler.h"

#include <fcntl.h>
#include <gio/gunixinputstream.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>
#include <string>

#include "platform/content_policy.h"
#include "platform/embedded_assets.h"
#include "platform/glib/main_thread.h"
#include "platform/media_answer.h"

namespace pelaso::platform::gtk {
namespace {

using glib::runOnMain;

// `body` stays the caller's to release; the response takes its own reference. A length of -1 means
// that the size is not known in advance.
void finish(WebKitURISchemeRequest* request, GInputStream* body, gint64 length, int status,
            const Headers& headers) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, length);
  webkit_uri_scheme_response_set_status(response, status, soup_status_get_phrase(status));
  SoupMessageHeaders* out = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) {
    soup_message_headers_append(out, name.c_str(), value.c_str());
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(response, value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(response, out);  // takes `out`
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void finishText(WebKitURISchemeRequest* request, int status, std::string_view text) {
  // The stream is read after this returns, when the caller's text may be gone, so it gets a copy
  // that g_free releases.
  GInputStream* body = g_memory_input_stream_new_from_data(
      g_memdup2(text.data(), text.size()), static_cast<gssize>(text.size()), g_free);
  finish(request, body, static_cast<gint64>(text.size()), status,
         {{"Content-Type", "text/plain; charset=utf-8"}});
  g_object_unref(body);
}

// Accepts a value only if all of it is a non-negative number that fits: "1024" gives 1024, while
// "12 kB", "-5" or an overflowing number is passed over and the search goes on. The result is -1,
// for unknown, when no header qualifies.
gint64 contentLength(const Headers& headers) {
  for (const auto& [name, value] : headers) {
    if (g_ascii_strcasecmp(name.c_str(), "Content-Length") != 0) continue;
    gint64 n = -1;
    auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (err == std::errc() && end == value.data() + value.size() && n >= 0) return n;
  }
  return -1;
}

// Streams a fallback answer into WebKit through a pipe: the read end becomes the response body on
// the main loop, the worker writes the bytes as they arrive.
class PipeWriter final : public ResponseWriter {
 public:
  explicit PipeWriter(WebKitURISchemeRequest* request)
      : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}

  ~PipeWriter() override {
    if (!started_) {
      // Copied to a local because the writer no longer exists when the lambda runs. The lambda
      // also takes over the writer's reference and releases it after answering.
      auto* request = request_;
      runOnMain([request] {
        finishText(request, 404, "404 page not found");
        g_object_unref(request);
      });
    } else {
      g_object_unref(request_);
    }
    if (writeFd_ >= 0) ::close(writeFd_);  // ends the body
  }

  void start(int status, const Headers& headers) override {
    if (started_) return;
    // Set before the pipe is tried: if that fails, the 502 below is the answer, and the destructor
    // must not add a 404. writeFd_ then stays -1, so write() returns false.
    started_ = true;
    int fds[2];
    // O_CLOEXEC keeps both ends out of programs started meanwhile. An inherited copy of the write
    // end would keep the body from ending.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      auto* request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request_));
      std::string text = std::string("pipe: ") + g_strerror(errno);
      runOnMain([request, text] {
        finishText(request, 502, text);
        g_object_unref(request);
      });
      return;
    }
    writeFd_ = fds[1];
    auto* request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request_));
    runOnMain([request, readFd = fds[0], status, headers] {
      // TRUE makes the stream own the descriptor and close it, which is how write() and reading()
      // come to notice that the page has stopped.
      GInputStream* body = g_unix_input_stream_new(readFd, TRUE);
      finish(request, body, contentLength(headers), status, headers);
      g_object_unref(body);
      g_object_unref(request);
    });
  }

  // Blocks while the pipe is full, so a slow page slows the worker instead of filling memory.
  bool write(std::string_view bytes) override {
    if (writeFd_ < 0) return false;
    while (!bytes.empty()) {
      ssize_t n = ::write(writeFd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;  // EPIPE: the page stopped reading
      }
      // A write may take only part: if 4 of 10 bytes went out, the loop goes on with the other 6.
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // The web view closes the pipe's read end when it drops the request.
  bool reading() override {
    // Before start() there is no pipe to test, so the page counts as still reading.
    if (writeFd_ < 0) return true;
    // POLLERR and POLLHUP are reported even when no events are asked for, and the zero timeout
    // makes this a check that does not wait. A failed poll counts as still reading.
    pollfd end{.fd = writeFd_, .events = 0, .revents = 0};
    return ::poll(&end, 1, 0) <= 0 || (end.revents & (POLLERR | POLLHUP)) == 0;
  }

 private:
  WebKitURISchemeRequest* request_;
  bool started_ = false;
  int writeFd_ = -1;
};

WebRequest toWebRequest(WebKitURISchemeRequest* request) {
  WebRequest out;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  out.method = method ? method : "GET";
  if (GUri* uri =
          g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr)) {
    out.target = g_uri_get_path(uri);
    if (const char* query = g_uri_get_query(uri)) out.target += std::string("?") + query;
    g_uri_unref(uri);
  }
  if (out.target.empty()) out.target = "/";
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer data) {
          static_cast<Headers*>(data)->emplace_back(name, value);
        },
        &out.headers);
  }
  return out;
}

}  // namespace

SchemeHandler::SchemeHandler(FallbackHandler fallback, std::string contentPolicy)
    : fallback_(std::move(fallback)), contentPolicy_(std::move(contentPolicy)) {}

void SchemeHandler::install(WebKitWebContext* context) {
  // The context keeps a raw `this` and no destroy callback, so this object must outlive the
  // requests the context can still make.
  webkit_web_context_register_uri_scheme(context, kScheme, &SchemeHandler::onRequest, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

void SchemeHandler::onRequest(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<SchemeHandler*>(self)->handle(request);
}

// A request without a method is treated as GET, as in toWebRequest(). Other methods skip the
// embedded files, so a POST to /index.html reaches the fallback.
void SchemeHandler::handle(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const bool readOnly = !method || g_str_equal(method, "GET") || g_str_equal(method, "HEAD");
  std::string_view path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  if (readOnly) {
    if (const EmbeddedFile* file = findEmbedded(path)) {
      // The embedded bytes live as long as the program: no copy.
      GInputStream* body = g_memory_input_stream_new_from_data(
          file->bytes.data(), static_cast<gssize>(file->bytes.size()), nullptr);
      finish(request, body, static_cast<gint64>(file->bytes.size()), 200,
             {{"Content-Type", std::string(file->mime)},
              {kContentPolicyHeader, contentPolicy_},
              {"X-Content-Type-Options", "nosniff"}});
      g_object_unref(body);
      return;
    }
  }
  runFallback(request);
}

void SchemeHandler::runFallback(WebKitURISchemeRequest* request) {
  auto web = toWebRequest(request);
  // Shared, because std::function requires captures that can be copied, which a unique_ptr cannot
  // be.
  auto writer = std::make_shared<PipeWriter>(request);
  // The pointer is moved into `work` below, so this reference is the way to reach the writer when
  // the pool refuses the job.
  ResponseWriter& out = *writer;
  std::function<void()> work = [this, web = std::move(web), writer = std::move(writer)]() mutable {
    if (fallback_) fallback_(web, *writer);
    writer.reset();  // ends the body, or answers 404 when nothing was started
  };
  if (!workers_.post(work)) answerBusy(out);  // `work` still holds the writer until here
}

}  // namespace pelaso::platform::gtk
