/*
 * Sets up libcurl once for the process and holds two steps that building a transfer needs: putting
 * the stall limits on it and growing an owned header list.
 */
#include "service/curl_handles.h"

#include <new>
#include <stdexcept>

namespace pelaso::service {

void ensureCurlInitialized() {
  // A function-local static is initialised once even when threads race here; a failed result is
  // kept, so later calls throw too.
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK) {
    throw std::runtime_error(curl_easy_strerror(result));
  }
}

void applyStallLimits(CURL* easy, const HttpLimits& limits) {
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(limits.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedTime.count()));
}

void appendHeader(CurlSlist& list, const char* line) {
  // On failure curl returns null and leaves the old list as it was, still owned by `list`.
  curl_slist* grown = curl_slist_append(list.get(), line);
  if (grown == nullptr) {
    throw std::bad_alloc();
  }
  static_cast<void>(list.release());  // now owned by `grown`
  list.reset(grown);
}

}  // namespace pelaso::service
