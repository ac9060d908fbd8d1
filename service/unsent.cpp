#include "service/unsent.h"

#include <curl/curl.h>

namespace pelaso::service {

bool neverWritten(int curlCode) {
  switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
#if LIBCURL_VERSION_NUM >= 0x074900
    // The proxy refused the tunnel (or its handshake failed): the service was not reached.
    case CURLE_PROXY:
#endif
      return true;
    default:
      // A time-out, a reset, a TLS failure or anything else may come after the request left.
      return false;
  }
}

}  // namespace pelaso::service
