// Owning handles for libcurl objects, and the one-time library set-up.
#pragma once

#include <curl/curl.h>

#include <memory>

#include "service/http_limits.h"

namespace pelaso::service {

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlSlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlMimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct CurlShareDeleter {
  void operator()(CURLSH* share) const { curl_share_cleanup(share); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeDeleter>;
using CurlShare = std::unique_ptr<CURLSH, CurlShareDeleter>;

// curl_global_init, once per process, before the first handle; any thread.
void ensureCurlInitialized();

// The connect time-out and the low-speed limit of `limits` on one transfer (not its overall
// time-out, not the answer's size), so that a dead connection ends it.
void applyStallLimits(CURL* easy, const HttpLimits& limits);

// Appends one line to a header list; throws std::bad_alloc when curl cannot.
void appendHeader(CurlSlist& list, const char* line);

}  // namespace pelaso::service
