/*
 * Forwards a request to the client in two ways: dataOf keeps the answer's data, sendOnly drops
 * what callEnv returns.
 */
#include "service/inbox/request.h"

namespace pelaso::service::inbox {

std::string dataOf(Client& client, std::string_view method, std::string_view path,
                   const Query& query, const BodyFn& body) {
  // An empty optional becomes the JSON word null, so callers can parse the result either way.
  return client.call(method, path, query, body).value_or("null");
}

void sendOnly(Client& client, std::string_view method, std::string_view path, const Query& query,
              const BodyFn& body) {
  client.callEnv(method, path, query, body);
}

}  // namespace pelaso::service::inbox
