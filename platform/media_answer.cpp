/*
 * Holds the guard headers in one shared list and appends them to the busy answer.
 */
#include "platform/media_answer.h"

namespace pelaso::platform {

const Headers& mediaGuardHeaders() {
  // Built once, on the first call; later calls return the same list, so callers copy it to add
  // headers.
  static const Headers headers = {
      {"X-Content-Type-Options", "nosniff"},
      {"Content-Security-Policy",
       "sandbox; default-src 'none'; img-src 'self' data: blob:; media-src 'self' blob:; "
       "style-src 'unsafe-inline'"},
  };
  return headers;
}

void answerBusy(ResponseWriter& out) {
  Headers headers = {{"Content-Type", "text/plain; charset=utf-8"}};
  headers.insert(headers.end(), mediaGuardHeaders().begin(), mediaGuardHeaders().end());
  out.start(503, headers);
  out.write("503 too many media requests");
}

}  // namespace pelaso::platform
