/*
 * Wraps a JSON value in a callback that produces the request body when the client asks for it.
 */
#include "service/client.h"

namespace pelaso::service {

BodyFn jsonBody(nlohmann::json value) {
  // The closure owns the value, so it can run after the caller's object is gone, and more than
  // once.
  return [value = std::move(value)] {
    Body body;
    body.contentType = "application/json";
    try {
      body.data = value.dump();
    } catch (const nlohmann::json::exception& e) {
      throw Error(e.what());  // text that is not UTF-8
    }
    return body;
  };
}

}  // namespace pelaso::service
