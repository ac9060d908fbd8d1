#include "service/curl_request.h"

#include <strings.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/file_io.h"
#include "service/curl_handles.h"
#include "service/error.h"
#include "service/unsent.h"

namespace pelaso::service {

struct CurlSession::Share {
  CurlShare handle;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Share*>(self)->locks.at(data).lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Share*>(self)->locks.at(data).unlock();
  }
};

namespace {

// The answer's body, up to a limit.
struct BodyReceiver {
  std::string& body;
  std::size_t limit;
  bool over = false;

  static size_t append(char* data, size_t size, size_t count, void* self) {
    auto& r = *static_cast<BodyReceiver*>(self);
    const size_t n = size * count;
    if (n > r.limit - r.body.size()) {
      r.over = true;
      return 0;  // stops the transfer
    }
    r.body.append(data, n);
    return n;
  }
};

int abortWhenCancelled(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

bool hasHeader(const HttpRequest& request, const char* name) {
  for (const auto& [key, value] : request.headers) {
    if (strcasecmp(key.c_str(), name) == 0) {
      return true;
    }
  }
  return false;
}

bool sendsBody(const HttpRequest& request) {
  const auto& m = request.method;
  return request.body.multipart || !request.body.data.empty() || m == "POST" || m == "PUT" ||
         m == "PATCH";
}

// Opens and closes the file so a missing one fails before anything is sent, with the
// system's text.
void checkReadable(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    throw Error("open " + path + ": " + std::generic_category().message(errno));
  }
  std::fclose(file);
}

void addPart(curl_mime* mime, const FormPart& part) {
  curl_mimepart* added = curl_mime_addpart(mime);
  if (added == nullptr) {
    throw std::bad_alloc();
  }
  curl_mime_name(added, part.name.c_str());
  if (!part.isFile) {
    curl_mime_data(added, part.value.data(), part.value.size());
    return;
  }
  checkReadable(part.filePath);
  if (curl_mime_filedata(added, part.filePath.c_str()) != CURLE_OK) {
    throw Error("open " + part.filePath + ": " + std::generic_category().message(EACCES));
  }
  curl_mime_filename(
      added, platform::utf8FromPath(platform::pathFromUtf8(part.filePath).filename()).c_str());
  if (!part.contentType.empty()) curl_mime_type(added, part.contentType.c_str());
}

// Text parts first in their given order, then the files.
CurlMime buildMime(CURL* easy, const std::vector<FormPart>& parts) {
  CurlMime mime(curl_mime_init(easy));
  if (!mime) {
    throw std::bad_alloc();
  }
  for (bool files : {false, true}) {
    for (const FormPart& part : parts) {
      if (part.isFile == files) {
        addPart(mime.get(), part);
      }
    }
  }
  return mime;
}

CurlSlist buildHeaders(const HttpRequest& request) {
  CurlSlist list;
  for (const auto& [name, value] : request.headers) {
    appendHeader(list, (name + ": " + value).c_str());
  }
  // The body goes out at once, and curl adds no form content type of its own.
  appendHeader(list, "Expect:");
  if (!request.body.multipart && !hasHeader(request, "Content-Type")) {
    appendHeader(list, "Content-Type:");
  }
  return list;
}

}  // namespace

CurlSession::CurlSession() : share_(std::make_unique<Share>()) {
  ensureCurlInitialized();
  share_->handle.reset(curl_share_init());
  if (!share_->handle) {
    throw std::bad_alloc();
  }
  CURLSH* sh = share_->handle.get();
  curl_share_setopt(sh, CURLSHOPT_LOCKFUNC, &Share::lock);
  curl_share_setopt(sh, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
  curl_share_setopt(sh, CURLSHOPT_USERDATA, share_.get());
  curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
}

CurlSession::~CurlSession() = default;

HttpResponse CurlSession::perform(const HttpRequest& request) {
  // Declared before the easy handle so they outlive it.
  CurlSlist headers;
  CurlMime mime;
  CurlEasy easy(curl_easy_init());
  if (!easy) {
    throw std::bad_alloc();
  }
  CURL* h = easy.get();
  std::array<char, CURL_ERROR_SIZE> errorText{};
  HttpResponse response;

  curl_easy_setopt(h, CURLOPT_SHARE, share_->handle.get());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText.data());
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect would carry the password, the tokens or a file on to wherever it points.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  // The path the guards judged is the path sent: curl would resolve "/./" and "/../" itself.
  curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.limits.timeout.count()));
  applyStallLimits(h, request.limits);
  BodyReceiver receiver{response.body, request.limits.maxAnswerBytes};
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &BodyReceiver::append);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &receiver);

  headers = buildHeaders(request);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

  if (request.body.multipart) {
    mime = buildMime(h, request.body.parts);
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
  } else if (sendsBody(request)) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.data.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data.data());
  } else if (request.method == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  }
  if (request.method != "GET" && request.method != "POST" && request.method != "HEAD") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  } else if (request.method == "GET" && !sendsBody(request)) {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "GET") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET");
  }

  // A cancelled session ends the exchange at curl's next progress report.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &cancelled_);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &abortWhenCancelled);
  if (cancelled_.load()) throw TransportError("aplikasi sedang ditutup");
  const CURLcode result = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  if (result == CURLE_OK) return response;
  // Once the answer has begun, a body that broke off or ran too long is a bad answer; a
  // connection that went quiet (a time-out) is a failed exchange like any other.
  if (status >= 200 && result != CURLE_OPERATION_TIMEDOUT) {
    response.complete = false;
    return response;
  }
  throw TransportError(errorText[0] != '\0' ? errorText.data() : curl_easy_strerror(result),
                       neverWritten(result));
}

}  // namespace pelaso::service
