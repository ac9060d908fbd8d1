// Failures of a request that provably never reached the service: nothing was written to it, so
// sending the request again cannot make it arrive twice.
#pragma once

#include <string>

#include "service/error.h"

namespace pelaso::service {

// A call to the service that failed before its request went out (no connection, the name or
// the proxy not found, the connection refused). what() is the text for the user, as for any
// other transport failure ("tidak bisa terhubung ke server: " and curl's text).
class NotSent : public Error {
 public:
  using Error::Error;
};

// Whether a curl result (a CURLcode) says the request was never written to the service.
bool neverWritten(int curlCode);

// The bridge puts this before the text of a NotSent error; the page's bridge module takes it
// off again and marks the error as one whose request never left.
inline constexpr const char* kNotSentTag = "unsent|";

}  // namespace pelaso::service
